// The grid editor's screen: for a new level it is the screen of a stored empty
// level that has no start to mark, pixel for pixel, so that the empty grid
// covers the cells and nothing else (not the frame, not the top edge of the
// screen, not the minimap's frame); clicks beside the controls change nothing.
#include <gtest/gtest.h>

#include <vector>

#include "gfxcore/screen.h"
#include "mapedit/gridedit.h"
#include "tests/mapedit/editorfixture.h"

namespace {

using editorfixture::EditorTest;

class GridEditorScreen : public EditorTest {
 protected:
  // Opens level n in state, clicks at each point for one 5 ms frame, leaves by
  // the exit box, and gives the screen.
  static std::vector<uint8_t> openAndLeave(uint8_t n, EditState state,
                                           const std::vector<ScreenPoint>& clicks = {}) {
    double t = pc::headless::nowMs() + 20;
    const int16_t exitX = (kGridExitBox.x1 + kGridExitBox.x2) / 2;
    const int16_t exitY = (kGridExitBox.y1 + kGridExitBox.y2) / 2;
    mouseAt(t, 150, 100, 0);
    for (const ScreenPoint& p : clicks) {
      t += 20;
      clickAt(t, p.x, p.y, 1, 5);
    }
    clickAt(t + 20, exitX, exitY);
    EXPECT_EQ(run([&] { runGridEditor(n, state); }), -1);
    pc::headless::setMouse(320, 100, 0);
    return {display, display + kScreenBytes};
  }
};

TEST_F(GridEditorScreen, ANewLevelShowsTheEmptyGridAndNothingMore) {
  // World 1, every cell empty, the start off the grid: no marker.
  writeLevel(1, LevelHeader{1, 0, 0, 0, 0, 0, 0, 0}, CellGrid{});
  const std::vector<uint8_t> stored = openAndLeave(1, LevelChecked);
  fillScreen(0, display);
  const std::vector<uint8_t> fresh = openAndLeave(2, LevelNew);
  int differing = 0;
  for (size_t i = 0; i < stored.size(); ++i) differing += stored[i] != fresh[i] ? 1 : 0;
  EXPECT_EQ(differing, 0);
}

// The tool display under the tool buttons and the gap between the strip's back
// button and its first slot answer no click: "put" with tile 1 stays.
TEST_F(GridEditorScreen, ClicksBesideTheToolsAndTheStripChangeNothing) {
  writeLevel(1, LevelHeader{1, 0, 0, 0, 0, 0, 0, 0}, CellGrid{});
  const ScreenPoint cell{static_cast<int16_t>(cellLeft(5) + 2),
                         static_cast<int16_t>(cellTop(5) + 2)};
  const ScreenPoint toolDisplay{static_cast<int16_t>((kToolDisplay.x1 + kToolDisplay.x2) / 2),
                                static_cast<int16_t>((kToolDisplay.y1 + kToolDisplay.y2) / 2)};
  const ScreenPoint gap{static_cast<int16_t>(paletteSlotTile(1).x + 2),
                        static_cast<int16_t>(kPaletteBackButton.y2 + 2)};
  ASSERT_LT(gap.y, paletteSlotArea(1).y1);
  EditState state = LevelChecked;
  const std::vector<uint8_t> putOnly = openAndLeave(1, state, {cell});
  state = LevelChecked;
  const std::vector<uint8_t> besides = openAndLeave(1, state, {toolDisplay, gap, cell});
  int differing = 0;
  for (size_t i = 0; i < putOnly.size(); ++i) differing += putOnly[i] != besides[i] ? 1 : 0;
  EXPECT_EQ(differing, 0);
}

}  // namespace
