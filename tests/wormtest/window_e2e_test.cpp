// wormtest in a real window (Xvfb, the test program's own), started in a copy of
// the assembled data directory and driven with real key events through xdotool
// (XTEST) across every menu entry into play and out again: each screen it visits
// is recognised by its pixels (options, help and about against their golden
// snapshots, whatever the menu's random colours), and the program ends with exit
// code 0.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/programwindow.h"

namespace {

using testsupport::Picture;

// The share of black pixels of the screen in the rectangle (x1, y1)-(x2, y2).
double blackIn(const std::vector<uint32_t>& screen, int x1, int y1, int x2, int y2) {
  int black = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) black += screen[static_cast<size_t>(y * 320 + x)] == 0;
  return static_cast<double>(black) / ((x2 - x1 + 1) * (y2 - y1 + 1));
}

class WormtestWindow : public testsupport::ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    testsupport::copyFiles(WORM_DATA_DIR, dir_ / "data", {"mapedit", "wormtest"});
  }

  // The menu, faded in and taking keys: its picture holds still but for the two
  // selectors (unlike the screen left, when given).
  std::optional<Picture> menu(const Picture* unlike = nullptr) {
    std::optional<Picture> shown = settled(300, 15000, unlike);
    EXPECT_TRUE(shown.has_value()) << "the menu did not settle";
    return shown;
  }

  // Moves the selection down n items from "start game" and chooses it.
  void choose(int n) {
    for (int i = 0; i < n; ++i) key("Down");
    key("Return");
  }
};

TEST_F(WormtestWindow, EveryMenuEntryThenPlayAndOutWithExitCodeZero) {
  start(WORMTEST_PATH, "wormtest", {}, dir_ / "data");
  testsupport::xdotool("mousemove --window " + std::to_string(window_) + " 10 10");
  std::optional<Picture> shown = menu();
  ASSERT_TRUE(shown);

  choose(1);
  shown = waitForScreen("screen_options");
  ASSERT_TRUE(shown) << "options";
  key("Right");  // level 2
  key("Up");
  key("Return");
  ASSERT_TRUE(shown = menu(&*shown));

  choose(2);
  shown = waitForScreen("screen_help");
  ASSERT_TRUE(shown) << "help";
  for (int page = 2; page <= 3; ++page) {
    key("Return");
    // The same pattern behind other lines of text.
    shown = settled(300, 10000, &*shown, 0.0, 0.02);
    ASSERT_TRUE(shown) << "help page " << page << " did not appear";
  }
  key("Return");  // past the last page
  ASSERT_TRUE(shown = menu(&*shown));

  choose(3);
  shown = waitForScreen("screen_about");
  ASSERT_TRUE(shown) << "about";
  key("Down");
  ASSERT_TRUE(shown = menu(&*shown));

  // Start game: the wipe, then the level's frame and its set-up, which a waiting
  // key hurries. Late in the set-up the time panel, black until then, is closed by
  // curtains or shows the time; then the target rings close on the start, and
  // play begins, still (but for a palette's flicker) until the worm is steered.
  key("Return");
  ASSERT_TRUE(settled(100, 10000, &*shown)) << "no level after start game";
  key("space");
  const std::optional<Picture> play = waitForPicture(
      [](const Picture& p) { return blackIn(testsupport::screenOf(p), 262, 22, 313, 70) < 0.5; },
      20000);
  ASSERT_TRUE(play) << "no time panel: the level's set-up did not end";
  ASSERT_TRUE(settled(500, 20000, nullptr, 0.02)) << "play did not begin";
  // Steered, the worm sets off across the field.
  const std::vector<uint32_t> field = testsupport::screenOf(*picture());
  key("Right");
  ASSERT_TRUE(waitForPicture([&](const Picture& p) {
    const std::vector<uint32_t> now = testsupport::screenOf(p);
    int moved = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 250; ++x) moved += now[y * 320 + x] != field[y * 320 + x];
    return moved > 0;
  })) << "the worm did not move";
  shown = play;

  // Escape in the level leaves for the menu; Escape on the menu ends the program.
  key("Escape");
  ASSERT_TRUE(shown = menu(&*shown)) << "no menu after Escape in play";
  key("Escape");
  const std::optional<int> code = program_->waitExit(5000);
  ASSERT_TRUE(code.has_value()) << "wormtest did not end after Escape in play and on the menu";
  EXPECT_EQ(*code, 0);
}

}  // namespace
