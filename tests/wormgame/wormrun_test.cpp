// A whole campaign of the assembled game on wormrun: the welcome screen, "start
// game" on the menu, a death in level 1 and its remark, levels 1 to 4 with level 4
// finished in one tick, the secret level, levels 6 to 39 completed with Alt+Up, the
// ending, and Esc on the menu.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "storyfixture.h"

namespace {

namespace fs = std::filesystem;

int countInRect(const std::vector<uint8_t>& raw, uint8_t colour, int x1, int y1, int x2, int y2) {
  return story::countColour(raw.data(), colour, x1, y1, x2, y2);
}

TEST(WholeCampaign, runsFromTheWelcomeScreenThroughTheSecretLevelToTheEndingAndExitsZero) {
  const fs::path build = WORM_BUILD_DIR;
  const fs::path wormrun = build / "wormrun";
  const fs::path game = build / "game";
  if (!fs::exists(wormrun)) GTEST_SKIP() << "no " << wormrun << ": build the wormrun target";
  for (const char* need : {"levels/zorlev.0", "levels/zorlev.39", "zrvdata/temp.gly",
                           "zrvdata/temp.tmp", "zrvdata/zorpal.pal"}) {
    if (!fs::exists(game / need)) GTEST_SKIP() << "the game directory lacks " << need;
  }

  const fs::path work = fs::temp_directory_path() / ("wormgame-run-" + std::to_string(getpid()));
  fs::create_directories(work);
  // One key per level, 30 s apart: each briefing and set-up is done well before.
  // The script's lines must come in time order.
  std::vector<std::pair<uint64_t, std::string>> lines;
  lines.emplace_back(10000, "key Enter");  // "start game", after the welcome screen
  // Level 1 first kills the worm: it runs left into the border. A key ends the
  // remark, and the retry is completed like the other levels.
  lines.emplace_back(40000, "key Left");
  lines.emplace_back(51000, "snap remark1.raw");
  lines.emplace_back(54000, "snap remark2.raw");
  lines.emplace_back(55000, "key a");
  std::vector<int> route = {1, 2, 3, 4, 0};
  for (int n = 6; n <= 39; ++n) route.push_back(n);
  uint64_t t = 70000;
  uint64_t secretStarts = 0, endingStarts = 0;
  for (int level : route) {
    lines.emplace_back(t, "key Alt+Up");
    if (level == 4) secretStarts = t;
    if (level == 39) endingStarts = t;
    t += 30000;
  }
  lines.emplace_back(secretStarts - 1000, "snap level4.raw");
  lines.emplace_back(secretStarts + 2500, "snap secret.raw");
  lines.emplace_back(endingStarts + 4000, "snap ending.raw");
  lines.emplace_back(endingStarts + 40000, "key Esc");
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::ostringstream script;
  for (const auto& [time, action] : lines) script << time << " " << action << "\n";
  {
    std::ofstream out(work / "route.txt");
    out << script.str();
  }
  const fs::path log = work / "log.txt";
  // The script's snapshots land in wormrun's own directory: the work directory.
  std::string command = "cd '" + work.string() + "' && '";
  command += wormrun.string();
  command += "' wormgame --dir '" + game.string() + "' --script '" + (work / "route.txt").string() +
             "' --seed 7 --max-ms 2000000 > '" + log.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(log);
  const std::string output{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_NE(output.find("wormrun: exit 0"), std::string::npos) << output;

  // Three seconds on the remark screen change nothing, while play would have
  // animated the fire and water colours at every tick.
  const std::vector<uint8_t> remark1 = story::readRaw((work / "remark1.raw").string());
  const std::vector<uint8_t> remark2 = story::readRaw((work / "remark2.raw").string());
  ASSERT_EQ(remark1.size(), 64768u);
  EXPECT_TRUE(remark1 == remark2) << "level 1 was not waiting on the remark screen";

  // The secret level's briefing: "YOU ARE SO GOOD" and "SECRET LEVEL" in colour 42,
  // which the field of level 4 did not show a second before.
  const std::vector<uint8_t> secret = story::readRaw((work / "secret.raw").string());
  const std::vector<uint8_t> level4 = story::readRaw((work / "level4.raw").string());
  ASSERT_EQ(secret.size(), 64768u);
  ASSERT_EQ(level4.size(), 64768u);
  EXPECT_GT(countInRect(secret, 42, 5, 38, 250, 60), countInRect(level4, 42, 5, 38, 250, 60) + 100);
  EXPECT_EQ(secret[80 * 320 + 120], 90);  // the speaking worm's pupils
  EXPECT_EQ(secret[80 * 320 + 130], 90);

  // The ending: speckled ground along the bottom, the pupils of its two worms.
  const std::vector<uint8_t> ending = story::readRaw((work / "ending.raw").string());
  ASSERT_EQ(ending.size(), 64768u);
  for (int x = 0; x < 320; ++x) {
    const uint8_t p = ending[199 * 320 + x];
    ASSERT_TRUE(p >= 177 && p <= 192) << x << ": " << int(p);
  }
  for (int x : {42, 58, 252, 268}) EXPECT_EQ(ending[46 * 320 + x], 90) << x;
  if (HasFailure()) {
    std::printf("route, log and snapshots kept in %s\n", work.string().c_str());
  } else {
    fs::remove_all(work);
  }
}

}  // namespace
