// The campaign driver on fixture levels: each level has a fruit right of the
// worm, so "Right" eats it (one point) and completes a level that needs one,
// Alt+Up completes a level at once, and a wall after the fruit kills the worm.
// Keys come 30 s apart, well after each briefing and set-up have finished.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/menu.h"
#include "gfxcore/screen.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "storyfixture.h"
#include "wormgame/campaign.h"
#include "wormgame/game.h"

namespace {

using story::GameDirectory;
using story::Machine;

constexpr uint64_t kGap = 30000;

std::vector<pc::headless::ScriptEvent> keysEvery(const std::vector<std::string>& names) {
  std::vector<pc::headless::ScriptEvent> events;
  for (size_t i = 0; i < names.size(); ++i)
    events.push_back(story::keyAt((i + 1) * kGap, names[i]));
  return events;
}

TEST(Campaign, threeLevelsAndADeathInLevelFourScoreTheirFruitAndBonusLessThePenalty) {
  GameDirectory dir;
  for (uint8_t n = 1; n <= 3; ++n) dir.writeLevel(n);
  dir.writeLevel(4, {2, true});  // eat the fruit, then run into the wall
  // Right x 3: levels 1 to 3; Right: eat and die in 4; a key ends the remark; Esc quits the retry.
  Machine machine(keysEvery({"Right", "Right", "Right", "Right", "a", "Esc"}));
  uint8_t level = 1;
  const uint16_t score = playCampaign(level);
  EXPECT_EQ(score, 300 + 3 + 1 - 1 - 1);
  EXPECT_EQ(level, 4);
  EXPECT_GT(pc::headless::nowMs(), 6.0 * kGap);
}

TEST(Campaign, fastLevelFourOpensTheSecretLevelWhichLeadsToLevelSix) {
  GameDirectory dir;
  dir.writeLevel(3);
  dir.writeLevel(4);
  dir.writeLevel(0);
  dir.writeLevel(6);  // no level 5: reading it would stop the run with error 2
  Machine machine(keysEvery({"Right", "Alt+Up", "Alt+Up", "Esc"}));
  uint8_t level = 3;
  const uint16_t score = playCampaign(level);
  // Level 3: 100 and a fruit; level 4 in one tick: 150; the secret level: 100.
  EXPECT_EQ(score, 101 + 150 + 100);
  EXPECT_EQ(level, 6);
}

TEST(Campaign, quittingTheSecretLevelLeavesLevelZero) {
  GameDirectory dir;
  dir.writeLevel(4);
  dir.writeLevel(0);
  Machine machine(keysEvery({"Alt+Up", "Esc"}));
  uint8_t level = 4;
  EXPECT_EQ(playCampaign(level), 150);
  EXPECT_EQ(level, 0);
}

TEST(Campaign, completingLevel39ShowsTheEndingAndReturnsToLevelOne) {
  GameDirectory dir;
  dir.writeLevel(39);
  Machine machine(keysEvery({"Alt+Up"}));
  uint8_t level = 39;
  EXPECT_EQ(playCampaign(level), 100);
  EXPECT_EQ(level, 1);
  // The ending's speckled ground lies along the bottom of the display.
  for (int x = 0; x < 320; ++x) {
    const uint8_t p = getPixel(static_cast<int16_t>(x), 199, display);
    ASSERT_TRUE(p >= 177 && p <= 192) << x;
  }
}

// Above level 1 the frame picture is on the display before the briefing begins;
// at level 1 the scene starts from what the display held. Escape keeps the level.
TEST(Campaign, framePictureFirstAboveLevelOneAndEscapeKeepsTheLevel) {
  struct Case {
    uint8_t start;
    uint8_t cornerAtStart;
  };
  for (Case c : {Case{1, 0}, Case{2, story::kFrameColour}, Case{17, story::kFrameColour}}) {
    GameDirectory dir;
    dir.writeLevel(c.start);
    std::vector<pc::headless::ScriptEvent> events = keysEvery({"Esc"});
    events.push_back(story::snapAt(1, "start.raw"));
    Machine machine(events);
    uint8_t level = c.start;
    EXPECT_EQ(playCampaign(level), 0);
    EXPECT_EQ(level, c.start);
    const std::vector<uint8_t> raw = story::readRaw("start.raw");
    ASSERT_EQ(raw.size(), 64000u + 768u);
    EXPECT_EQ(raw[0], c.cornerAtStart) << int(c.start);
  }
}

TEST(Campaign, aMissingFramePictureStopsTheRunWithError2) {
  GameDirectory dir;
  dir.writeLevel(2);
  dir.remove("zrvdata/temp.tmp");
  Machine machine(keysEvery({"Esc"}));
  uint8_t level = 2;
  EXPECT_EQ(pc::headless::exitCodeOf([&] { playCampaign(level); }), 2);
}

// The menu turns the level 0 that quitting the secret level leaves into 1.
uint8_t levelsSeen[2];
int starts = 0;
void recordStart(uint8_t& levelNumber) {
  if (starts < 2) levelsSeen[starts] = levelNumber;
  ++starts;
  levelNumber = 0;
}

TEST(Campaign, theMenuStartsTheNextRunAtLevelOneAfterTheSecretLevelWasQuit) {
  GameDirectory dir;
  Machine machine(keysEvery({"Enter", "Enter", "Esc"}));
  starts = 0;
  mainMenu(FrontEnd{"zrvdata\\", 37, recordStart});
  ASSERT_EQ(starts, 2);
  EXPECT_EQ(levelsSeen[0], 1);
  EXPECT_EQ(levelsSeen[1], 1);
}

TEST(Game, welcomeThenMenuThenEscapeEndsWithExitCodeZeroInTextMode) {
  GameDirectory dir;
  pc::headless::Options options;
  options.script = {story::keyAt(kGap, "Esc")};
  options.directory = dir.path().string();
  const pc::headless::Result result = pc::headless::run(wormgameProgram, options);
  EXPECT_EQ(result.exitCode, 0) << result.message;
  EXPECT_GT(result.endMs, static_cast<double>(kGap));
}

}  // namespace
