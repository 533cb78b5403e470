// The test player: runs of levels 1 to the count, and the whole program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "platform/headless.h"
#include "tests/play/playfixture.h"
#include "wormtest/testplayer.h"

namespace {

using playfixture::charKey;
using playfixture::extendedKey;

constexpr uint16_t kEnter = 13;
constexpr uint16_t kEscape = 27;

// A level completed by its first tick (nothing needed), and one that needs fruit:
// the worm stands at (2, 10), next to the left wall.
LevelHeader doneAtOnce() {
  return LevelHeader{.pointAdd = 1, .wormLength = 5, .startX = 25, .startY = 20};
}
LevelHeader needsFruit() {
  return LevelHeader{.pointNumber = 3,
                     .pointNeeded = 5,
                     .pointAdd = 1,
                     .wormLength = 5,
                     .startX = 2,
                     .startY = 10};
}

std::vector<uint8_t> framePicture() { return std::vector<uint8_t>(64001, 3); }

void keyAt(double atMs, uint16_t key) {
  pc::headless::ScriptEvent event;
  event.timeMs = static_cast<uint64_t>(atMs);
  event.keyWord = key;
  pc::headless::addEvents({event});
}

class TestRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_.writeData();
    directory_.write("temp.tmp", framePicture());
  }
  void level(uint8_t n, const LevelHeader& header) {
    directory_.writeLevel(n, header, playfixture::walledGrid());
  }
  // Runs the levels from `from` with a count; the code the run ended with (-1: it returned).
  int run(uint8_t& levelNumber, uint8_t count) {
    return pc::headless::exitCodeOf([&] { runTestCampaign(levelNumber, count); });
  }

  playfixture::Directory directory_;
  playfixture::Machine machine_;
};

TEST_F(TestRunTest, CompletingTheLastLevelReturnsAtLevelOne) {
  // Level 4 done at once gives no secret level here: the run goes on with 5.
  for (uint8_t n = 1; n <= 5; ++n) level(n, doneAtOnce());
  for (uint8_t count : {uint8_t{3}, uint8_t{5}, uint8_t{1}}) {
    uint8_t levelNumber = 1;
    EXPECT_EQ(run(levelNumber, count), -1) << "count " << int(count);
    EXPECT_EQ(levelNumber, 1) << "count " << int(count);
  }
  uint8_t levelNumber = 3;
  EXPECT_EQ(run(levelNumber, 5), -1);
  EXPECT_EQ(levelNumber, 1);
}

TEST_F(TestRunTest, EscapeInLevelTwoKeepsLevelTwo) {
  level(1, doneAtOnce());
  level(2, needsFruit());
  level(3, doneAtOnce());
  keyAt(20000, kEscape);
  uint8_t levelNumber = 1;
  EXPECT_EQ(run(levelNumber, 3), -1);
  EXPECT_EQ(levelNumber, 2);
}

TEST_F(TestRunTest, ADeathIsFollowedAtOnceByTheSameLevelAgain) {
  level(2, needsFruit());
  keyAt(20000, extendedKey(playfixture::kScanLeft));  // into the wall
  keyAt(40000, kEscape);
  uint8_t levelNumber = 2;
  EXPECT_EQ(run(levelNumber, 3), -1);
  EXPECT_EQ(levelNumber, 2);
  // The run went on after the death: it ended only with the Escape.
  EXPECT_GE(pc::headless::nowMs(), 40000);
}

TEST_F(TestRunTest, EscapeLeavesALevelThatKillsInItsFirstTick) {
  // A start on the wall or off the grid dies in every first tick; Escape typed
  // then still ends the run, at that level. A death in play is left the same way.
  struct Case {
    LevelHeader header;
    uint16_t before;  // a key typed 50 ms before the Escape, 0: none
  };
  const Case cases[] = {
      {LevelHeader{.pointNumber = 3,
                   .pointNeeded = 5,
                   .pointAdd = 1,
                   .wormLength = 5,
                   .startX = 1,
                   .startY = 10},
       0},
      {LevelHeader{.pointNumber = 3,
                   .pointNeeded = 5,
                   .pointAdd = 1,
                   .wormLength = 5,
                   .startX = 60,
                   .startY = 10},
       0},
      {LevelHeader{.pointNumber = 3,
                   .pointNeeded = 5,
                   .pointAdd = 1,
                   .wormLength = 5,
                   .startX = 200,
                   .startY = 200},
       0},
      {needsFruit(), extendedKey(playfixture::kScanLeft)},  // into the wall
  };
  for (const Case& c : cases) {
    level(2, c.header);
    const double escapeAt = pc::headless::nowMs() + 20000;
    if (c.before != 0) keyAt(escapeAt - 50, c.before);
    keyAt(escapeAt, kEscape);
    uint8_t levelNumber = 2;
    EXPECT_EQ(run(levelNumber, 3), -1) << int(c.header.startX);
    EXPECT_EQ(levelNumber, 2);
    EXPECT_LT(pc::headless::nowMs(), escapeAt + 1000) << int(c.header.startX);
  }
}

TEST_F(TestRunTest, AMissingLevelInTheCountStopsWithError2WhenItIsNeeded) {
  level(1, doneAtOnce());
  level(3, doneAtOnce());
  uint8_t levelNumber = 1;
  EXPECT_EQ(run(levelNumber, 3), 2);
  EXPECT_EQ(levelNumber, 2);
}

TEST_F(TestRunTest, ACountOfZeroPlaysOnUntilALevelIsMissing) {
  level(1, doneAtOnce());
  uint8_t levelNumber = 1;
  EXPECT_EQ(run(levelNumber, 0), 2);
  EXPECT_EQ(levelNumber, 2);
}

TEST_F(TestRunTest, ACountOf255WrapsTheLevelToZero) {
  level(255, doneAtOnce());
  uint8_t levelNumber = 255;
  EXPECT_EQ(run(levelNumber, 255), 2);  // zorlev.0 is looked for next
  EXPECT_EQ(levelNumber, 0);
}

TEST_F(TestRunTest, AMissingFramePictureStopsWithError2) {
  level(1, doneAtOnce());
  directory_.remove("temp.tmp");
  uint8_t levelNumber = 1;
  EXPECT_EQ(run(levelNumber, 1), 2);
}

class TestProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_.writeData();
    directory_.write("temp.tmp", framePicture());
  }
  pc::headless::Result runProgram(const std::vector<pc::headless::ScriptEvent>& script) {
    pc::headless::Options options;
    options.script = script;
    options.maxMs = 300000;
    return pc::headless::run(wormtestProgram, options);
  }
  static pc::headless::ScriptEvent key(uint64_t atMs, uint16_t word) {
    pc::headless::ScriptEvent event;
    event.timeMs = atMs;
    event.keyWord = word;
    return event;
  }
  playfixture::Directory directory_;
};

TEST_F(TestProgramTest, PlaysTheCountedLevelsAndLeavesWithExitCodeZero) {
  directory_.write("mapedit.dat", {2});
  for (uint8_t n = 1; n <= 2; ++n)
    directory_.writeLevel(n, doneAtOnce(), playfixture::walledGrid());
  const auto result = runProgram({key(5000, kEnter), key(60000, kEscape)});
  EXPECT_EQ(result.exitCode, 0) << result.message;
  EXPECT_GE(result.endMs, 60000);
  EXPECT_EQ(levelCount, 2);
}

TEST_F(TestProgramTest, OptionsBoundTheLevelByTheCount) {
  // Options: three steps right with a count of 2 reach level 2; "start game"
  // then plays level 2 alone (level 1 is missing) and returns.
  directory_.write("mapedit.dat", {2});
  directory_.writeLevel(2, doneAtOnce(), playfixture::walledGrid());
  const uint16_t down = extendedKey(playfixture::kScanDown);
  const uint16_t right = charKey('6');
  const auto result =
      runProgram({key(5000, down), key(5100, kEnter), key(8000, right), key(8010, right),
                  key(8020, right), key(8030, kEnter), key(20000, kEnter), key(60000, kEscape)});
  EXPECT_EQ(result.exitCode, 0) << result.message;
}

TEST_F(TestProgramTest, AChosenStartLevelIsWhereTheMenuStarts) {
  // Started at level 3: "start game" plays level 3 (levels 1 and 2 are missing),
  // and one step left on the options screen reaches level 2, which is missing.
  directory_.write("mapedit.dat", {3});
  directory_.writeLevel(3, doneAtOnce(), playfixture::walledGrid());
  startLevel = 3;
  auto result = runProgram({key(5000, kEnter), key(60000, kEscape)});
  EXPECT_EQ(result.exitCode, 0) << result.message;
  const uint16_t down = extendedKey(playfixture::kScanDown);
  result = runProgram({key(5000, down), key(5100, kEnter), key(8000, charKey('4')),
                       key(8030, kEnter), key(20000, kEnter), key(60000, kEscape)});
  startLevel = 1;
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.message.find("zorlev.2"), std::string::npos) << result.message;
}

TEST_F(TestProgramTest, AMissingCountFileStopsWithError2) {
  const auto result = runProgram({});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.message.find("mapedit.dat"), std::string::npos) << result.message;
}

TEST_F(TestProgramTest, AnEmptyCountFileStopsWithError100) {
  directory_.write("mapedit.dat", {});
  EXPECT_EQ(runProgram({}).exitCode, 100);
}

}  // namespace
