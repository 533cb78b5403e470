// The level checker: the editor's six rules and the playability checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include "mapedit/levelrules.h"
#include "play/worldpicture.h"
#include "tests/data/datatestutil.h"
#include "tests/support/testsupport.h"
#include "tools/wormdata/playability.h"

using namespace wormdata;

namespace {

Level walledArena() {
  Level level;
  level.header = {1, 1, 10, 2, 5, 25, 19, 0};
  for (int x = 1; x <= kGridWidth; ++x)
    for (int y = 1; y <= kGridHeight; ++y)
      if (x == 1 || x == kGridWidth || y == 1 || y == kGridHeight) level.grid.at(x, y) = 3;
  return level;
}

TEST(EditorRules, LastFailingRuleIsReported) {
  struct Case {
    const char* name;
    LevelHeader header;
    std::vector<std::tuple<int, int, uint8_t>> cells;
    int rule;
  };
  std::vector<std::tuple<int, int, uint8_t>> walled;
  for (int d = 0; d < 4; ++d) {
    const int dx[] = {-1, 1, 0, 0}, dy[] = {0, 0, -1, 1};
    walled.emplace_back(10 + dx[d], 10 + dy[d], 9);
  }
  std::vector<std::tuple<int, int, uint8_t>> fourFruit = {
      {2, 2, 2}, {3, 2, 2}, {4, 2, 2}, {5, 2, 2}};
  auto openOne = walled;
  std::get<2>(openOne[2]) = 2;
  const std::vector<Case> cases = {
      {"a fresh level", {1, 0, 0, 0, 0, 1, 1, 0}, {}, 6},
      {"too few fixed fruit", {1, 0, 5, 1, 5, 10, 10, 0}, fourFruit, 2},
      {"spawned fruit needs none placed", {1, 3, 5, 1, 5, 10, 10, 0}, {}, 0},
      {"start on fruit", {1, 1, 5, 1, 5, 10, 10, 0}, {{10, 10, 2}}, 0},
      {"start on obstacle", {1, 1, 5, 1, 5, 10, 10, 0}, {{10, 10, 3}}, 3},
      {"short worm", {1, 1, 5, 1, 2, 10, 10, 0}, {}, 4},
      {"start walled in", {1, 1, 5, 1, 5, 10, 10, 0}, walled, 5},
      {"one free neighbour", {1, 1, 5, 1, 5, 10, 10, 0}, openOne, 0},
      {"start on the right edge", {1, 1, 5, 1, 5, 50, 10, 0}, walled, 6},
      {"start outside the grid", {1, 1, 5, 1, 5, 0, 200, 0}, {}, 6},
      {"rules 1, 4 and 6, then 4 once moved", {1, 1, 0, 1, 0, 10, 10, 0}, {}, 4},
  };
  for (const Case& c : cases) {
    CellGrid grid;
    for (const auto& [x, y, code] : c.cells) grid.at(x, y) = code;
    EXPECT_EQ(levelCheckResult(c.header, grid), c.rule) << c.name;
  }
}

class LevelChecker : public testsupport::ScratchTest {
 protected:
  // A world picture with the given time limit in ticks.
  void writeWorld(int number, int limit) {
    std::vector<uint8_t> picture(64001, 0);
    setWorldSettings(static_cast<uint16_t>(limit), 0, picture.data());
    std::ofstream("zor1." + std::to_string(number), std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.data()),
               static_cast<std::streamsize>(picture.size()));
  }
  CheckReport run(const Level& level, bool secret = false) {
    CheckReport report;
    checkPlayable(level, {scratchPath().string(), secret}, report);
    return report;
  }
  static bool mentions(const CheckReport& r, const std::string& fragment) {
    return std::any_of(r.faults.begin(), r.faults.end(),
                       [&](const std::string& f) { return f.find(fragment) != std::string::npos; });
  }
};

TEST_F(LevelChecker, PlayableArenaPasses) {
  writeWorld(1, 0);
  const CheckReport report = run(walledArena());
  EXPECT_TRUE(report.faults.empty()) << report.faults.front();
}

TEST_F(LevelChecker, FindsFaultsOfTheMap) {
  writeWorld(1, 0);
  struct Case {
    const char* name;
    std::function<void(Level&)> spoil;
    const char* fragment;
  };
  const std::vector<Case> cases = {
      {"open border", [](Level& l) { l.grid.at(50, 20) = 0; }, "border is open"},
      {"code above 56", [](Level& l) { l.grid.at(10, 10) = 57; }, "above 56"},
      {"worm too long", [](Level& l) { l.header.pointAdd = 20; }, "grows to 205"},
      {"counter overflows",
       [](Level& l) {
         l.header.pointNeeded = 100;
         l.header.pointAdd = 1;
       },
       "above 99"},
      {"missing world", [](Level& l) { l.header.world = 7; }, "no world picture"},
      {"editor rule", [](Level& l) { l.header.wormLength = 2; }, "error(4)"},
      {"sealed pocket",
       [](Level& l) {
         for (int x = 30; x <= 34; ++x) l.grid.at(x, 5) = l.grid.at(x, 9) = 3;
         for (int y = 5; y <= 9; ++y) l.grid.at(30, y) = l.grid.at(34, y) = 3;
       },
       "cannot be reached, first at 31 6"},
      {"fixed fruit out of reach",
       [](Level& l) {
         l.header.pointNumber = 0;
         l.header.pointNeeded = 2;
         l.grid.at(10, 10) = 1;
         l.grid.at(49, 37) = 2;
         l.grid.at(48, 37) = l.grid.at(49, 36) = 3;
       },
       "only 1 fruit can be reached"},
  };
  for (const Case& c : cases) {
    Level level = walledArena();
    c.spoil(level);
    const CheckReport report = run(level);
    EXPECT_TRUE(mentions(report, c.fragment))
        << c.name << ": " << (report.faults.empty() ? "no fault" : report.faults.front());
  }
}

TEST_F(LevelChecker, PocketsOutsideTheSpawnAreaAreHarmless) {
  writeWorld(1, 0);
  Level level = walledArena();
  // A sealed cell in column 49, where fruit never spawns.
  level.grid.at(49, 19) = 0;
  level.grid.at(48, 18) = level.grid.at(48, 19) = level.grid.at(48, 20) = 3;
  level.grid.at(49, 18) = level.grid.at(49, 20) = 3;
  EXPECT_TRUE(run(level).faults.empty());
}

// A level of fixed fruit in a straight line east of the start.
Level fruitLine(int count, int gap) {
  Level level = walledArena();
  level.header = {1, 0, static_cast<uint8_t>(count), 1, 5, 5, 19, 1u << CantSkipLevel};
  for (int i = 1; i <= count; ++i) level.grid.at(5 + i * gap, 19) = 1;
  return level;
}

TEST_F(LevelChecker, SecretRouteCountsMovesFromTheFirstKey) {
  writeWorld(1, 0);
  // Fruit at x 7, 9, ..., 5 + 2n: the last one is 2n moves away.
  EXPECT_EQ(fastestFruitRoute(fruitLine(4, 2)), 8);
  EXPECT_TRUE(run(fruitLine(4, 2), true).faults.empty());
  // One fruit far east and one right behind the start: the worm cannot turn
  // on its neck, so it goes round through the row above.
  Level far = fruitLine(1, 44);
  far.header.pointNeeded = 2;
  far.grid.at(4, 19) = 2;  // right behind the start: the worm cannot turn on its neck
  const int moves = fastestFruitRoute(far);
  EXPECT_EQ(moves, 1 + 1 + 45 + 1);
  Level slow = walledArena();
  slow.header = {1, 0, 3, 1, 5, 2, 2, 1u << CantSkipLevel};
  slow.grid.at(49, 2) = 1;
  slow.grid.at(49, 37) = 1;
  slow.grid.at(2, 37) = 2;
  // Three corners of the field take at least 35 + 47 + 35 moves.
  const CheckReport report = run(slow, true);
  EXPECT_TRUE(mentions(report, "the secret level needs under 90")) << report.faults.size();
}

TEST_F(LevelChecker, SecretRouteNeedsFixedFruitAndNoSkip) {
  writeWorld(1, 0);
  Level level = fruitLine(3, 2);
  level.header.flags = 0;
  level.header.pointNumber = 1;
  const CheckReport report = run(level, true);
  EXPECT_TRUE(mentions(report, "cantSkipLevel"));
  EXPECT_TRUE(mentions(report, "fixed fruit"));
}

TEST_F(LevelChecker, DeadEndWithoutRoomToTurnHasNoRoute) {
  writeWorld(1, 0);
  // In a one-wide tunnel with fruit at both ends the worm cannot turn back.
  Level level = walledArena();
  level.header = {1, 0, 2, 5, 8, 25, 19, 1u << CantSkipLevel};
  for (int x = 2; x <= 49; ++x)
    for (int y = 2; y <= 37; ++y) level.grid.at(x, y) = 3;
  for (int x = 20; x <= 30; ++x) level.grid.at(x, 19) = 0;  // a one-wide tunnel
  level.grid.at(20, 19) = 1;
  level.grid.at(30, 19) = 2;
  EXPECT_EQ(fastestFruitRoute(level), -1);
}

TEST_F(LevelChecker, RouteThatRunsIntoTheBodyDoesNotCount) {
  // A one-wide shaft down to a 2 x 2 room: the worm turns round in the room
  // and comes back up the shaft to the fruit above its start. A worm that is
  // only its head can do it; a longer one meets its own body at the turn.
  Level level = walledArena();
  level.header = {1, 0, 2, 0, 3, 25, 12, 1u << CantSkipLevel};
  for (int x = 2; x <= 49; ++x)
    for (int y = 2; y <= 37; ++y) level.grid.at(x, y) = 3;
  for (int y = 10; y <= 19; ++y) level.grid.at(25, y) = 0;
  level.grid.at(26, 18) = level.grid.at(26, 19) = 0;
  level.grid.at(26, 19) = 1;
  level.grid.at(25, 11) = 2;
  EXPECT_EQ(fastestFruitRoute(level), 8 + 2 + 7);
  level.header.wormLength = 8;
  EXPECT_EQ(fastestFruitRoute(level), -1);
}

TEST_F(LevelChecker, TimeLimitMustLeaveRoomForAQuickPlayer) {
  Level level = fruitLine(10, 4);  // the last fruit is 40 moves away
  level.header.flags = static_cast<uint8_t>(1u << TimeLeft);
  writeWorld(1, 0);
  EXPECT_TRUE(mentions(run(level), "has no time limit"));
  writeWorld(1, 45);
  EXPECT_TRUE(mentions(run(level), "too tight"));
  writeWorld(1, 313);
  const CheckReport report = run(level);
  EXPECT_TRUE(report.faults.empty()) << report.faults.front();
  ASSERT_FALSE(report.notes.empty());
  EXPECT_NE(report.notes.front().find("about 40 ticks"), std::string::npos) << report.notes.front();
}

TEST(FinishEstimate, SpawnedFruitTakesLongerThanNone) {
  Level level = walledArena();
  level.header.pointNeeded = 5;
  const double ticks = estimatedFinishTicks(level, 8);
  EXPECT_GT(ticks, 5.0);
  EXPECT_LT(ticks, 5 * 80.0);  // never more than the longest path per fruit
}

}  // namespace
