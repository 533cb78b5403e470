// The programs themselves in a real window, in copies of the assembled game
// directory: mapedit shows its level list and ends with exit code 0 on a key;
// wormgame shows its welcome screen, then its menu, and ends with exit code 0 on Esc.
// Each screen is recognised by its pixels.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/programwindow.h"

namespace {

using testsupport::Picture;

class ProgramWindows : public testsupport::ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    testsupport::copyFiles(WORM_GAME_DIR "/zrvdata", dir_ / "zrvdata", {"mapedit", "wormtest"});
    testsupport::copyFiles(WORM_GAME_DIR "/levels", dir_ / "levels");
  }
};

TEST_F(ProgramWindows, MapeditShowsItsLevelListAndEndsWithZeroOnAKey) {
  start(MAPEDIT_PATH, "mapedit", {}, dir_ / "zrvdata");
  ASSERT_TRUE(waitForScreen("mapedit_list")) << "the level list";
  key("q");
  const std::optional<int> code = program_->waitExit(5000);
  ASSERT_TRUE(code.has_value()) << "mapedit did not end on a key";
  EXPECT_EQ(*code, 0);
}

TEST_F(ProgramWindows, WormgameShowsItsWelcomeAndMenuAndEndsWithZeroOnEsc) {
  start(WORMGAME_PATH, "wormgame", {}, dir_);
  testsupport::xdotool("mousemove --window " + std::to_string(window_) + " 10 10");
  const std::optional<Picture> welcome = waitForScreen("screen_welcome", 20000);
  ASSERT_TRUE(welcome) << "the welcome screen";
  // Any key ends the greeting; the menu follows, unlike it.
  key("space");
  ASSERT_TRUE(settled(300, 15000, &*welcome)) << "the menu did not settle";
  key("Escape");
  const std::optional<int> code = program_->waitExit(5000);
  ASSERT_TRUE(code.has_value()) << "wormgame did not end on Esc on the menu";
  EXPECT_EQ(*code, 0);
}

}  // namespace
