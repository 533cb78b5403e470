// The level list as the user sees it between clicks: the next-level box stepping
// forward one level at a time, the pointer on the screen while the list waits for
// the mouse, and the miniature frame that "new" empties. Each check compares the
// screen with what the list's own drawing operations draw for that state.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "gfxcore/screen.h"
#include "mapedit/editorscreen.h"
#include "mapedit/gridedit.h"
#include "mapedit/levellist.h"
#include "mapedit/pointer.h"
#include "tests/mapedit/editorfixture.h"

namespace {

using editorfixture::EditorTest;

// Screen points of the level list's controls and the miniature's frame.
constexpr int16_t kPreviousX = 78, kPreviousY = 140;
constexpr int16_t kNextX = 78, kNextY = 160;
constexpr int16_t kButtonX = 160;
constexpr int16_t kNewY = 35, kEditY = 61, kHeadEditY = 87;
constexpr ScreenRect kMiniatureFrame{19, 129, 72, 170};
// A place on the plain background, away from every control and text.
constexpr int16_t kAwayX = 250, kAwayY = 120;

class LevelListScreen : public EditorTest {
 protected:
  // Levels 1..count, level n with a wall in cell (n, n) only, so that no two
  // miniatures look alike.
  static void makeLevels(uint8_t count) {
    writeCount(count);
    for (int n = 1; n <= count; ++n) {
      CellGrid grid;
      grid.at(n, n) = 9;
      writeLevel(static_cast<uint8_t>(n), LevelHeader{1, 0, 5, 1, 5, 20, 20, 0}, grid);
    }
  }
  // A press of the left button held for one frame of the list, then released.
  static void press(double atMs, int16_t x, int16_t y) {
    mouseAt(atMs, x, y, 1);
    mouseAt(atMs + 10, kAwayX, kAwayY, 0);
  }
  static void snapAt(double atMs, const char* file) {
    pc::headless::ScriptEvent e;
    e.kind = pc::headless::ScriptEvent::Snap;
    e.timeMs = static_cast<uint64_t>(atMs);
    e.file = file;
    pc::headless::addEvents({e});
  }
  static int runList(double quitMs) {
    keyAt(quitMs, 'q');
    return run(runLevelList);
  }
  // Whether drawing with fn changes nothing of the screen inside r (the whole
  // screen by default); the screen is left as it was.
  static bool drawsNothingNew(const std::function<void()>& fn,
                              ScreenRect r = {0, 0, kScreenWidth - 1, kScreenHeight - 1}) {
    const std::vector<uint8_t> shown(display, display + kScreenBytes);
    fn();
    bool same = true;
    for (int16_t x = r.x1; x <= r.x2; ++x)
      for (int16_t y = r.y1; y <= r.y2; ++y)
        same = same && px(x, y) == shown[static_cast<size_t>(y * kScreenWidth + x)];
    std::memcpy(display, shown.data(), kScreenBytes);
    return same;
  }
  static bool shows(uint8_t level, uint8_t count) {
    return drawsNothingNew([&] {
      drawLevelStatus(level, count);
      drawLevelMiniature(level);
    });
  }
};

TEST_F(LevelListScreen, TheNextLevelBoxStepsForwardOneLevelAtATime) {
  makeLevels(5);
  press(100, kPreviousX, kPreviousY);  // 4
  press(300, kPreviousX, kPreviousY);  // 3
  press(500, kPreviousX, kPreviousY);  // 2
  press(700, kNextX, kNextY);          // 3
  EXPECT_EQ(runList(900), -1);
  EXPECT_TRUE(shows(3, 5));

  EXPECT_EQ(pc::readKey(), 'q');
  press(1000, kNextX, kNextY);  // from 5, the count: nothing
  press(1200, kPreviousX, kPreviousY);
  press(1400, kNextX, kNextY);
  EXPECT_EQ(runList(1600), -1);
  EXPECT_TRUE(shows(5, 5));
}

// The pointer is drawn before the frame's wait and erased after it: whenever
// the list waits for the mouse, the crosshair stands on the screen.
TEST_F(LevelListScreen, ThePointerIsOnTheScreenWhileTheListWaits) {
  makeLevels(2);
  mouseAt(0, kAwayX, kAwayY, 0);
  const char* snaps[] = {"at55.raw", "at333.raw"};
  snapAt(55, snaps[0]);
  snapAt(333, snaps[1]);
  EXPECT_EQ(runList(400), -1);
  // The pointer is erased at the end of each frame: the screen as the list left
  // it, with the crosshair drawn over it, is what the list showed as it waited.
  ASSERT_EQ(px(kAwayX + 2, kAwayY), px(kAwayX + 4, kAwayY)) << "the pointer was not erased";
  drawPointer(kAwayX, kAwayY, kListPointerColour);
  const std::vector<uint8_t> withPointer(display, display + kScreenBytes);
  for (const char* snap : snaps) {
    const std::vector<uint8_t> shown = testsupport::readFile(snap);
    ASSERT_EQ(shown.size(), static_cast<size_t>(kScreenBytes + 768)) << snap;
    EXPECT_TRUE(std::equal(withPointer.begin(), withPointer.end(), shown.begin())) << snap;
  }
}

TEST_F(LevelListScreen, NewEmptiesTheMiniatureFrameAsTheScreenDrawsIt) {
  makeLevels(3);
  press(100, kButtonX, kNewY);
  EXPECT_EQ(runList(300), -1);
  EXPECT_TRUE(drawsNothingNew(drawLevelListScreen, kMiniatureFrame));
  EXPECT_TRUE(drawsNothingNew([] { drawLevelStatus(4, 3); }));
}

// Back from the grid editor or the header editor the whole list is drawn again,
// with the level's number and miniature; what the header editor saved is in the file.
TEST_F(LevelListScreen, BackFromAnEditorTheListIsDrawnAgain) {
  makeLevels(3);
  const auto listShown = [] {
    return drawsNothingNew([] {
      drawLevelListScreen();
      drawLevelStatus(3, 3);
      drawLevelMiniature(3);
    });
  };
  press(100, kButtonX, kEditY);
  press(300, static_cast<int16_t>((kGridExitBox.x1 + kGridExitBox.x2) / 2),
        static_cast<int16_t>((kGridExitBox.y1 + kGridExitBox.y2) / 2));
  EXPECT_EQ(runList(500), -1);
  EXPECT_TRUE(listShown());

  EXPECT_EQ(pc::readKey(), 'q');
  press(600, kButtonX, kHeadEditY);
  press(800, 195, 28);  // world counted up
  press(950, 270, 32);  // "save"
  press(1100, 310, 8);  // the exit box
  EXPECT_EQ(runList(1300), -1);
  EXPECT_TRUE(listShown());
  LevelHeader h;
  CellGrid g;
  readLevel(3, h, g);
  EXPECT_EQ(h.world, 2);
}

}  // namespace
