// A program run twice in one process with the same script gives the same bytes,
// also when another run that ended part-way (out of virtual time, its back buffer
// still allocated, a font and a palette loaded) came between: nothing a run keeps
// in module state reaches the next one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless.h"
#include "tests/support/testsupport.h"
#include "wormgame/game.h"
#include "wormtest/testplayer.h"

namespace {

namespace fs = std::filesystem;
using pc::headless::ScriptEvent;

// A script: keys ("key NAME") and snapshots ("snap") at virtual times.
using Script = std::vector<std::pair<uint64_t, std::string>>;

struct RunRecord {
  int exitCode = 0;
  double endMs = 0;
  std::vector<std::vector<uint8_t>> snapshots;  // each .raw, the one at exit last
};

// Runs entry in directory with the script; the snapshots go to outDir as TAG-N.raw.
RunRecord runScript(pc::ProgramEntry entry, const fs::path& directory, const Script& script,
                    uint64_t maxMs, const fs::path& outDir, const std::string& tag) {
  pc::headless::Options options;
  options.seed = 7;
  options.maxMs = maxMs;
  options.directory = directory.string();
  std::vector<std::string> files;
  for (const auto& [time, action] : script) {
    ScriptEvent e;
    e.timeMs = time;
    if (action == "snap") {
      e.kind = ScriptEvent::Snap;
      e.file = (outDir / (tag + "-" + std::to_string(files.size()) + ".raw")).string();
      files.push_back(e.file);
    } else {
      e.kind = ScriptEvent::Key;
      EXPECT_TRUE(pc::headless::keyWordOf(action.substr(4), e.keyWord)) << action;
    }
    options.script.push_back(e);
  }
  options.snapAtExit = (outDir / (tag + "-exit.raw")).string();
  files.push_back(options.snapAtExit);
  const pc::headless::Result result = pc::headless::run(entry, options);
  RunRecord record{result.exitCode, result.endMs, {}};
  for (const std::string& file : files) record.snapshots.push_back(testsupport::readFile(file));
  return record;
}

void expectSameRun(const RunRecord& first, const RunRecord& second) {
  EXPECT_EQ(first.exitCode, second.exitCode);
  EXPECT_EQ(first.endMs, second.endMs);
  ASSERT_EQ(first.snapshots.size(), second.snapshots.size());
  for (size_t i = 0; i < first.snapshots.size(); ++i) {
    ASSERT_EQ(first.snapshots[i].size(), 64768u) << "snapshot " << i;
    EXPECT_TRUE(first.snapshots[i] == second.snapshots[i]) << "snapshot " << i << " differs";
  }
}

class Rerun : public testsupport::ScratchTest {
 protected:
  void SetUp() override {
    if (!fs::exists(game_ / "zrvdata" / "temp.gly") || !fs::exists(game_ / "levels" / "zorlev.1"))
      GTEST_SKIP() << "the game directory " << game_ << " is not built";
    ScratchTest::SetUp();
  }
  const fs::path game_ = WORM_GAME_DIR;
};

// The welcome screen, "start game", the first briefing, level 1 until the worm runs
// into the wall, its remark; the run ends out of time with its buffer allocated.
const Script kGameScript = {{3000, "snap"},      {10000, "key Enter"}, {20000, "snap"},
                            {40000, "key Left"}, {41000, "snap"},      {52000, "snap"}};
// Options: the speed and the level changed, then out of time on the menu.
const Script kOtherGameScript = {{9000, "key Down"},  {9500, "key Enter"}, {11000, "key Right"},
                                 {11500, "key Down"}, {12000, "key Esc"},  {14000, "snap"}};
// The test player: "start game", level 1 for a while, then out of time.
const Script kTestPlayerScript = {
    {2000, "snap"}, {3000, "key Enter"}, {9000, "snap"}, {15000, "key Up"}, {16000, "snap"}};

TEST_F(Rerun, theGameTwiceInOneProcessGivesTheSameBytes) {
  const RunRecord first = runScript(wormgameProgram, game_, kGameScript, 60000, scratchPath(), "a");
  const RunRecord other =
      runScript(wormgameProgram, game_, kOtherGameScript, 20000, scratchPath(), "b");
  const RunRecord second =
      runScript(wormgameProgram, game_, kGameScript, 60000, scratchPath(), "c");
  EXPECT_EQ(first.exitCode, 124);  // out of virtual time, part-way through the remark
  EXPECT_EQ(other.exitCode, 124);
  EXPECT_FALSE(first.snapshots.back() == other.snapshots.back());
  expectSameRun(first, second);
}

TEST_F(Rerun, theTestPlayerTwiceInOneProcessGivesTheSameBytes) {
  const fs::path data = game_ / "zrvdata";
  const RunRecord first =
      runScript(wormtestProgram, data, kTestPlayerScript, 30000, scratchPath(), "a");
  const RunRecord other =
      runScript(wormgameProgram, game_, kOtherGameScript, 20000, scratchPath(), "b");
  const RunRecord second =
      runScript(wormtestProgram, data, kTestPlayerScript, 30000, scratchPath(), "c");
  EXPECT_EQ(first.exitCode, 124);
  expectSameRun(first, second);
}

}  // namespace
