// Rules of the play loop whose order or bounds a player sees: the death penalty
// taken after the eaten fruit, the oldest worm cell that stops ageing, fruit that
// spawns under the head and is eaten, the time shown before the clock moves, the
// paced death animation and the reveal of the whole field.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "gfxcore/primitives.h"
#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "platform/headless.h"
#include "play/playstate.h"
#include "playfixture.h"

namespace pf = playfixture;
using pc::headless::typeKey;

namespace {

class Rules : public pf::LevelTest {
 protected:
  // The five-digit number that drawNumber5 last put at (x, y) on the display.
  static int shownNumber(int x, int y) {
    int value = 0;
    for (int i = 4; i >= 0; --i) {
      const uint8_t p =
          getPixel(static_cast<int16_t>(x + 40 - 10 * i + 3), static_cast<int16_t>(y + 4), display);
      const int d = (p - pf::digitPixel(0, 4, 4)) / 10;
      EXPECT_EQ(p, pf::digitPixel(d, 4, 4)) << "no digit at place " << i;
      value = 10 * value + d;
    }
    return value;
  }
};

TEST_F(Rules, DeathTakesTheFruitBackBeforeThePenalty) {
  // Three fruits in a row, then the wall: the points come and go, the score stays 0
  // (the penalty first would leave 2 - 3, wrapped to 65535).
  CellGrid g = pf::walledGrid();
  for (int x = 11; x <= 13; ++x) g.at(x, 19) = 1;
  start(LevelHeader{.pointNeeded = 10, .pointAdd = 1, .wormLength = 5, .startX = 10, .startY = 19},
        g);
  score = 0;
  bool ended = tick(pf::charKey('6'));
  for (int i = 0; i < 100 && !ended; ++i) ended = tick();
  ASSERT_TRUE(ended);
  EXPECT_EQ(state.eaten, 3);
  EXPECT_EQ(score, 3);
  EXPECT_EQ(finish(), PlayDied);
  EXPECT_EQ(score, 0);
}

TEST_F(Rules, ALongWormStopsAgeingAt199AndKeepsItsTail) {
  // Length 250: no cell ever reaches the length, so the tail stays where it began.
  // The route winds through the field without crossing itself, 281 ticks long.
  start(LevelHeader{.pointNeeded = 10, .pointAdd = 1, .wormLength = 250, .startX = 2, .startY = 2},
        pf::walledGrid());
  const std::vector<std::pair<char, int>> route = {{'6', 47}, {'2', 35}, {'4', 47}, {'8', 33},
                                                   {'6', 45}, {'2', 31}, {'4', 43}};
  int ticks = 0;
  for (const auto& [key, count] : route) {
    ASSERT_FALSE(tick(pf::charKey(static_cast<uint8_t>(key))));
    for (int i = 1; i < count; ++i) ASSERT_FALSE(tick()) << "tick " << ticks + i;
    ticks += count;
  }
  EXPECT_EQ(ticks, 281);
  EXPECT_EQ(state.header.startX, 4);
  EXPECT_EQ(state.header.startY, 35);
  // Every cell the head entered still holds a worm; the oldest stopped at 199.
  EXPECT_EQ(pf::wormCells(state), 281);
  EXPECT_EQ(state.grid.at(3, 2), kCellOldest);
  EXPECT_EQ(state.grid.at(49, 30), kCellOldest);
  for (uint8_t v : state.grid.cells) ASSERT_TRUE(v <= kCellOldest || v == 3 + 199);
  // Two cells on lies the body: running into it still kills.
  EXPECT_FALSE(tick());
  EXPECT_TRUE(tick());
  EXPECT_EQ(finish(), PlayDied);
}

TEST_F(Rules, FruitSpawnedUnderTheHeadIsEaten) {
  // With paletteShift the tick draws no random numbers before spawning, so the
  // spawn's cell is known from the seed: the head is steered onto it.
  uint32_t seed = 0;
  int fx = 0;
  int fy = 0;
  for (uint32_t s = 1; fx < 3 || fy < 2; ++s) {
    seedRandom(s);
    fx = 1 + Random(48);
    fy = 1 + Random(36);
    seed = s;
  }
  start(LevelHeader{.pointNumber = 1,
                    .pointNeeded = 5,
                    .pointAdd = 2,
                    .wormLength = 5,
                    .startX = static_cast<uint8_t>(fx - 1),
                    .startY = static_cast<uint8_t>(fy),
                    .flags = pf::flags({PaletteShift})},
        pf::walledGrid());
  seedRandom(seed);
  EXPECT_FALSE(tick(pf::charKey('6')));
  EXPECT_EQ(state.header.startX, fx);
  EXPECT_EQ(state.eaten, 1);
  EXPECT_EQ(score, 1);
  EXPECT_EQ(state.spawned, 0);
  EXPECT_EQ(state.header.wormLength, 7);
  EXPECT_EQ(state.grid.at(fx, fy), 2);
}

TEST_F(Rules, TheTimeShownIsThatBeforeTheTickCounts) {
  world.timeLimit = 12;
  dir.writeData(world);
  start(LevelHeader{.pointNeeded = 5,
                    .pointAdd = 1,
                    .wormLength = 5,
                    .startX = 25,
                    .startY = 19,
                    .flags = pf::flags({TimeLeft})},
        pf::walledGrid());
  ASSERT_FALSE(tick());
  EXPECT_EQ(shownNumber(263, 58), 12);
  ASSERT_FALSE(tick(pf::charKey('z')));  // the first key starts the clock
  EXPECT_EQ(state.tick, 1);
  EXPECT_EQ(shownNumber(263, 58), 12);
  ASSERT_FALSE(tick());
  EXPECT_EQ(shownNumber(263, 58), 11);
  int ticks = 2;
  while (!tick()) ++ticks;
  EXPECT_EQ(ticks, 12);
  // The tick in which the time is up shows 0, not a count below it.
  EXPECT_EQ(shownNumber(263, 58), 0);
  EXPECT_EQ(finish(), PlayDied);
}

TEST_F(Rules, TheDeathShowsTile62ThenTile61AtTheGamesPace) {
  start(LevelHeader{.pointNeeded = 5, .pointAdd = 1, .wormLength = 5, .startX = 3, .startY = 19},
        pf::walledGrid());
  tick(pf::charKey('4'));
  ASSERT_TRUE(tick());  // into the left wall at (1, 19)
  const double diedAt = pc::headless::nowMs();
  pc::headless::ScriptEvent snap;
  snap.kind = pc::headless::ScriptEvent::Snap;
  snap.timeMs = static_cast<uint64_t>(diedAt) + 48;
  snap.file = (dir.path() / "dying.raw").string();
  pc::headless::addEvents({snap});
  EXPECT_EQ(finish(), PlayDied);
  EXPECT_EQ(pc::headless::nowMs() - diedAt, 2 * 96);
  std::ifstream in(snap.file, std::ios::binary);
  const std::vector<uint8_t> dying((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  ASSERT_EQ(dying.size(), 64000u + 768u);
  EXPECT_EQ(dying[97 * 320 + 7], pf::kHeadColourBase + 62 - 56);
  EXPECT_EQ(getPixel(7, 97, display), pf::kHeadColourBase + 61 - 56);
}

TEST_F(Rules, TheSetUpRevealsTheWholeField) {
  // The display starts black: a column or row left unrevealed would differ.
  start(LevelHeader{.pointNeeded = 5,
                    .pointAdd = 1,
                    .wormLength = 5,
                    .startX = 25,
                    .startY = 19,
                    .flags = pf::flags({TimeLeft})},
        pf::walledGrid());
  int differing = 0;
  for (int16_t x = 5; x <= 254; ++x) {
    for (int16_t y = 5; y <= 194; ++y) {
      const bool head = x / 5 == 25 && y / 5 == 19;
      if (!head && getPixel(x, y, display) != getPixel(x, y, backBuffer)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
