// Whole attempts through playLevel with scripted keys at virtual times: a fixture
// level along a fixed route, and a level of the shipped campaign played to its end
// by a simple route finder and then replayed from its recorded keys.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <filesystem>
#include <vector>

#include "gfxcore/screen.h"
#include "platform/headless.h"
#include "play/playlevel.h"
#include "play/playstate.h"
#include "playfixture.h"

namespace pf = playfixture;
namespace fs = std::filesystem;
using pc::headless::ScriptEvent;

namespace {

constexpr double kTickMs = 96.0;  // 80 ms at the pause factor 1.2

ScriptEvent keyAt(double timeMs, uint16_t word) {
  ScriptEvent e;
  e.kind = ScriptEvent::Key;
  e.timeMs = static_cast<uint64_t>(timeMs);
  e.keyWord = word;
  return e;
}

struct Outcome {
  PlayResult result = PlayQuit;
  uint16_t score = 0;
  uint8_t level = 0;
  std::vector<uint8_t> screen;  // the display, then the colour table
};

Outcome snapshot(PlayResult result, uint16_t score, uint8_t level) {
  Outcome o{result, score, level, {}};
  o.screen.assign(display, display + kScreenBytes);
  o.screen.insert(o.screen.end(), pc::headless::dac(), pc::headless::dac() + 768);
  return o;
}

// The fixture route: right 5 cells, down 6, right 15, eating the three fruits on
// the way. Each key is read in the tick after the one in whose pause it arrives.
Outcome playFixtureRoute(uint32_t seed) {
  pf::Machine machine(seed);
  const double first = 20000;  // long after the set-up; the worm waits till then
  pc::headless::addEvents({keyAt(first, pf::charKey('6')),
                           keyAt(first + 5 * kTickMs, pf::extendedKey(pf::kScanDown)),
                           keyAt(first + 11 * kTickMs, pf::extendedKey(pf::kScanRight))});
  uint8_t level = 2;
  uint16_t score = 100;
  const PlayResult r = playLevel(3, level, score, kTestFiles);
  return snapshot(r, score, level);
}

TEST(Replay, FixtureRouteCompletesTheSameWayEveryTime) {
  pf::Directory dir;
  dir.writeData();
  CellGrid g = pf::walledGrid();
  g.at(15, 19) = 1;
  g.at(15, 25) = 2;
  g.at(30, 25) = 1;
  dir.writeLevel(2,
                 LevelHeader{.pointNumber = 2,
                             .pointNeeded = 3,
                             .pointAdd = 2,
                             .wormLength = 5,
                             .startX = 10,
                             .startY = 19},
                 g);

  const Outcome a = playFixtureRoute(11);
  EXPECT_EQ(a.result, PlayCompleted);
  EXPECT_EQ(a.score, 103);
  EXPECT_EQ(a.level, 2);
  const Outcome b = playFixtureRoute(11);
  EXPECT_EQ(b.result, a.result);
  EXPECT_EQ(b.score, a.score);
  EXPECT_TRUE(a.screen == b.screen) << "same seed and script, different display or colours";
  const Outcome c = playFixtureRoute(12);
  EXPECT_EQ(c.result, PlayCompleted);
  EXPECT_FALSE(a.screen == c.screen);  // the seed does matter (fruit, head, colours)
}

TEST(Replay, EscapeQuitsAndDeathRetriesWithoutPauses) {
  pf::Directory dir;
  dir.writeData();
  dir.writeLevel(
      1, LevelHeader{.pointNeeded = 3, .pointAdd = 1, .wormLength = 5, .startX = 10, .startY = 19},
      pf::walledGrid());
  pf::Machine machine;
  uint8_t level = 1;
  uint16_t score = 5;
  pc::headless::addEvents({keyAt(20000, pf::charKey('4'))});
  EXPECT_EQ(playLevel(3, level, score, kTestFiles), PlayDied);  // into the left wall
  EXPECT_EQ(score, 4);
  // The retry: no set-up pauses, so the keys can be timed to the tick.
  const double t0 = pc::headless::nowMs();
  pc::headless::addEvents({keyAt(t0 + 2 * kTickMs + 10, pf::charKey(27))});
  EXPECT_EQ(playLevel(1, level, score, kTestFiles), PlayQuit);
  EXPECT_DOUBLE_EQ(pc::headless::nowMs() - t0, 4 * kTickMs);
  EXPECT_EQ(score, 4);
}

// ---- A level of the shipped campaign ----------------------------------------------

// The next direction towards the nearest fruit by a breadth-first search over free
// cells, the worm's body counting as a wall; 0 keeps the present direction.
uint8_t routeStep(const PlayState& s) {
  const int dx[5] = {0, -1, 1, 0, 0};
  const int dy[5] = {0, 0, 0, -1, 1};
  const int hx = s.header.startX, hy = s.header.startY;
  const auto freeCell = [&s](int x, int y) {
    const uint8_t v = cellAt(s, x, y);
    return v == 0 || v == 200 || v == 201;
  };
  std::array<uint8_t, kGridWidth * kGridHeight> firstStep{};
  std::array<bool, kGridWidth * kGridHeight> seen{};
  std::deque<std::pair<int, int>> queue;
  const auto index = [](int x, int y) { return (x - 1) * kGridHeight + (y - 1); };
  const uint8_t reverse[5] = {0, 2, 1, 4, 3};
  for (uint8_t d = 1; d <= 4; ++d) {
    if (s.direction != 0 && d == reverse[s.direction]) continue;
    const int x = hx + dx[d], y = hy + dy[d];
    if (!freeCell(x, y) || seen[index(x, y)]) continue;
    seen[index(x, y)] = true;
    firstStep[index(x, y)] = d;
    queue.push_back({x, y});
  }
  uint8_t fallback = 0;
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop_front();
    const uint8_t d = firstStep[index(x, y)];
    if (fallback == 0) fallback = d;
    if (cellAt(s, x, y) >= 200) return d;
    for (uint8_t n = 1; n <= 4; ++n) {
      const int nx = x + dx[n], ny = y + dy[n];
      if (!freeCell(nx, ny) || seen[index(nx, ny)]) continue;
      seen[index(nx, ny)] = true;
      firstStep[index(nx, ny)] = d;
      queue.push_back({nx, ny});
    }
  }
  // No fruit in reach: go on if the way ahead is free, else take any free cell.
  if (s.direction != 0 && freeCell(hx + dx[s.direction], hy + dy[s.direction])) return 0;
  return fallback;
}

uint16_t keyOf(uint8_t direction) {
  const uint8_t scans[5] = {0, pf::kScanLeft, pf::kScanRight, pf::kScanUp, pf::kScanDown};
  return pf::extendedKey(scans[direction]);
}

// Plays level n tick by tick with the route finder choosing the keys, expects it
// completed with one point per fruit, then replays the recorded keys through
// playLevel twice and expects the same result, score, display and colour table.
void expectRouteAndReplay(uint8_t n, const PlayFiles& files, uint32_t seed) {
  constexpr int kMaxTicks = 20000;
  std::vector<std::pair<int, uint16_t>> keys;  // tick index, key
  Outcome played;
  double setUpEnd = 0;
  int eaten = 0;
  {
    pf::Machine machine(seed);
    PlayState state;
    uint16_t score = 0;
    uint8_t level = n;
    setUpLevel(3, level, score, files, state);
    setUpEnd = pc::headless::nowMs();
    bool ended = false;
    for (int i = 0; i < kMaxTicks && !ended; ++i) {
      if (i > 0) {  // keys typed during the set-up are flushed, so none for tick 0
        const uint8_t d = routeStep(state);
        if (d != 0 && d != state.direction) {
          keys.push_back({i, keyOf(d)});
          pc::headless::typeKey(keyOf(d));
        }
      }
      ended = pf::tickOnce(state, score);
    }
    ASSERT_TRUE(ended) << "the route finder did not finish level " << int(n) << " in " << kMaxTicks
                       << " ticks";
    eaten = state.eaten;
    const PlayResult result = endAttempt(state, level, score, files);
    played = snapshot(result, score, level);
  }
  ASSERT_EQ(played.result, PlayCompleted);
  EXPECT_EQ(played.score, eaten);
  EXPECT_GT(keys.size(), 2u);

  // The same keys as a script for playLevel: each arrives in the pause before its tick.
  std::vector<ScriptEvent> script;
  for (const auto& [tick, key] : keys) {
    script.push_back(keyAt(setUpEnd + (tick - 1) * kTickMs + kTickMs / 2, key));
  }
  for (int run = 0; run < 2; ++run) {
    pf::Machine machine(seed);
    pc::headless::addEvents(script);
    uint8_t level = n;
    uint16_t score = 0;
    const PlayResult r = playLevel(3, level, score, files);
    EXPECT_EQ(r, played.result);
    EXPECT_EQ(score, played.score);
    const Outcome replayed = snapshot(r, score, level);
    EXPECT_TRUE(replayed.screen == played.screen) << "run " << run;
  }
}

TEST(Replay, RouteFinderCompletesAFixtureLevelWithSpawnedFruit) {
  pf::Directory dir;
  dir.writeData();
  CellGrid g = pf::walledGrid();
  for (int y = 5; y <= 30; ++y) g.at(20, y) = 9;  // a wall to go round
  dir.writeLevel(1,
                 LevelHeader{.pointNumber = 3,
                             .pointNeeded = 12,
                             .pointAdd = 2,
                             .wormLength = 6,
                             .startX = 10,
                             .startY = 19},
                 g);
  expectRouteAndReplay(1, kTestFiles, 5);
}

TEST(Replay, ShippedLevelPlaysToCompletionAndReplaysExactly) {
  const fs::path game = WORM_GAME_DIR;
  if (!fs::exists(game / "levels" / "zorlev.1") || !fs::exists(game / "zrvdata" / "temp.gly")) {
    GTEST_SKIP() << "the campaign data is not built in " << game
                 << " (build the gamedata target first)";
  }
  struct InGameDirectory {
    fs::path previous = fs::current_path();
    explicit InGameDirectory(const fs::path& p) { fs::current_path(p); }
    ~InGameDirectory() { fs::current_path(previous); }
  } inGame(game);
  expectRouteAndReplay(1, kGameFiles, 2024);

  // Straight on from the start meets an obstacle or the grid's edge; the retry is
  // then left with Escape.
  pf::Machine machine(2024);
  uint8_t level = 1;
  uint16_t score = 30;
  pc::headless::addEvents({keyAt(20000, pf::extendedKey(pf::kScanLeft))});
  EXPECT_EQ(playLevel(3, level, score, kGameFiles), PlayDied);
  EXPECT_EQ(score, 29);  // what was eaten on the way is taken back, and one more
  const double t0 = pc::headless::nowMs();
  pc::headless::addEvents({keyAt(t0 + 10 * kTickMs + 10, pf::charKey(27))});
  EXPECT_EQ(playLevel(1, level, score, kGameFiles), PlayQuit);
  EXPECT_EQ(level, 1);
}

}  // namespace
