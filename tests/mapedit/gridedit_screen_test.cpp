// The grid editor's screen for a new level: it is the screen of a stored empty
// level that has no start to mark, pixel for pixel, so that the empty grid
// covers the cells and nothing else (not the frame, not the top edge of the
// screen, not the minimap's frame).
#include <gtest/gtest.h>

#include <vector>

#include "gfxcore/screen.h"
#include "mapedit/gridedit.h"
#include "tests/mapedit/editorfixture.h"

namespace {

using editorfixture::EditorTest;

class GridEditorScreen : public EditorTest {
 protected:
  // Opens level n in state, leaves at once by the exit box, and gives the screen.
  static std::vector<uint8_t> openAndLeave(uint8_t n, EditState state) {
    const double t = pc::headless::nowMs() + 20;
    const int16_t exitX = (kGridExitBox.x1 + kGridExitBox.x2) / 2;
    const int16_t exitY = (kGridExitBox.y1 + kGridExitBox.y2) / 2;
    mouseAt(t, 150, 100, 0);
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

}  // namespace
