// Golden snapshots of the game's screens, drawn from the shipped data: the welcome
// screen, the main menu, options, help, about, a briefing, the five-worm scene, a
// level in play, a retry remark and the ending. Each compares the display and the
// colour table byte for byte; WORM_UPDATE_GOLDEN=1 refreshes them after a meant change.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontend/menu.h"
#include "frontend/patterns.h"
#include "gfxcore/palette.h"
#include "gfxcore/picture.h"
#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "platform/headless.h"
#include "play/playlevel.h"
#include "tests/support/gamemachine.h"
#include "tests/support/testsupport.h"
#include "wormgame/briefing.h"
#include "wormgame/campaign.h"
#include "wormgame/endscreens.h"
#include "wormgame/welcome.h"

namespace {

namespace fs = std::filesystem;
using pc::headless::ScriptEvent;

constexpr uint32_t kSeed = 20001;

// A fresh machine in graphics mode with the game directory as the current
// directory, the speed at its start value and the generator at a fixed seed.
class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(WORM_GAME_DIR) / "zrvdata" / "temp.gly"))
      GTEST_SKIP() << "the game directory " << WORM_GAME_DIR << " is not built";
    directory_ = std::make_unique<testsupport::WorkingDirectory>(WORM_GAME_DIR);
    machine_ = std::make_unique<testsupport::GameMachine>(kSeed);
  }
  void TearDown() override {
    machine_.reset();
    directory_.reset();
  }

  // Keys typed at these virtual times from now on.
  static void keysAt(const std::vector<std::pair<double, std::string>>& keys) {
    std::vector<ScriptEvent> events;
    const double now = pc::headless::nowMs();
    for (const auto& [after, name] : keys) {
      ScriptEvent e;
      e.kind = ScriptEvent::Key;
      e.timeMs = static_cast<uint64_t>(now + after);
      ASSERT_TRUE(pc::headless::keyWordOf(name, e.keyWord)) << name;
      events.push_back(e);
    }
    pc::headless::addEvents(events);
  }

  // The screens reached from the menu show under the menu's wave palette; these
  // are wave lengths such a visit may draw.
  static void menuPalette() { makeWavePalette(0, 255, 0, 0, 0, 23, 41, 57, kToDac); }

  // The frame picture under the game's main palette, as at the start of a run.
  static void showFramePicture() {
    loadPicture("zrvdata\\temp.tmp", backBuffer);
    copyScreen(backBuffer, display);
    loadPalette("zrvdata\\zorpal.pal");
    showWorkPalette();
  }

 private:
  std::unique_ptr<testsupport::WorkingDirectory> directory_;
  std::unique_ptr<testsupport::GameMachine> machine_;
};

TEST_F(Screens, Welcome) {
  welcomeScreen();
  testsupport::expectMatchesGolden("screen_welcome");
}

TEST_F(Screens, MainMenuAfterTheSelectorGlidedToHelp) {
  keysAt({{3000, "Down"}, {3100, "Down"}, {8000, "Esc"}});
  mainMenu(FrontEnd{"zrvdata\\", 37, runCampaign});
  testsupport::expectMatchesGolden("screen_menu");
}

TEST_F(Screens, OptionsAtLevelFiveLeavingWithLoading) {
  uint8_t level = 1;
  keysAt({{1000, "Right"},
          {1100, "Right"},
          {1200, "Right"},
          {1300, "Right"},
          {1400, "Up"},
          {1500, "Enter"}});
  menuPalette();
  optionsScreen(level, FrontEnd{"zrvdata\\", 37, runCampaign});
  EXPECT_EQ(level, 5);
  testsupport::expectMatchesGolden("screen_options");
}

TEST_F(Screens, HelpFirstPage) {
  keysAt({{1000, "Esc"}});
  menuPalette();
  helpScreen(FrontEnd{"zrvdata\\", 37, runCampaign});
  testsupport::expectMatchesGolden("screen_help");
}

TEST_F(Screens, About) {
  keysAt({{1000, "x"}});
  menuPalette();
  aboutScreen(FrontEnd{"zrvdata\\", 37, runCampaign});
  testsupport::expectMatchesGolden("screen_about");
}

TEST_F(Screens, BriefingOfLevelTwoOverTheFramePicture) {
  showFramePicture();
  showBriefing(2);
  testsupport::expectMatchesGolden("screen_briefing2");
}

TEST_F(Screens, FiveWormSceneOfTheFirstMission) {
  showFiveWormScene(1);
  testsupport::expectMatchesGolden("screen_scene1");
}

TEST_F(Screens, LevelOneInPlayThenARetryRemark) {
  showFramePicture();
  uint8_t level = 1;
  uint16_t score = 0;
  // Set-up of about 5 s, then the worm runs right, turns up and quits.
  keysAt({{6000, "Right"}, {7500, "Up"}, {9000, "Esc"}});
  EXPECT_EQ(playLevel(3, level, score, kGameFiles), PlayQuit);
  testsupport::expectMatchesGolden("screen_level1");
  keysAt({{500, "Space"}});
  showRetryScreen();
  testsupport::expectMatchesGolden("screen_retry");
}

TEST_F(Screens, Ending) {
  loadPalette("zrvdata\\zorpal.pal");
  showEnding();
  testsupport::expectMatchesGolden("screen_ending");
}

}  // namespace
