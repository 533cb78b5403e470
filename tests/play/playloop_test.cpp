// The play loop tick by tick: steering, growth and the tail, fruit, the score, the
// time limit, stopping and skipping, the end of an attempt, the fruit counter, the
// palette animation and a head that leaves the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "gfxcore/palette.h"
#include "gfxcore/primitives.h"
#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "platform/headless.h"
#include "play/playfield.h"
#include "play/playstate.h"
#include "playfixture.h"

namespace pf = playfixture;
using pc::headless::typeKey;

namespace {

uint8_t minimapAt(int x, int y) {
  return getPixel(static_cast<int16_t>(261 + x), static_cast<int16_t>(154 + y), display);
}

// One attempt at a level, tick by tick.
class Loop : public pf::LevelTest {};

TEST_F(Loop, SteeringTurnsButIgnoresReversal) {
  struct Case {
    uint8_t direction;
    uint16_t key;  // 0: no key
    uint8_t returned;
    uint8_t after;
  };
  const Case cases[] = {
      {0, 0, 48, 0},
      {0, pf::charKey('4'), '4', 1},
      {0, pf::charKey('6'), '6', 2},
      {0, pf::charKey('8'), '8', 3},
      {0, pf::charKey('2'), '2', 4},
      {1, pf::charKey('6'), 48, 1},
      {2, pf::charKey('4'), 48, 2},
      {3, pf::charKey('2'), 48, 3},
      {4, pf::charKey('8'), 48, 4},
      {0, pf::extendedKey(75), 75, 1},
      {0, pf::extendedKey(77), 77, 2},
      {0, pf::extendedKey(72), 72, 3},
      {0, pf::extendedKey(80), 80, 4},
      {1, pf::extendedKey(77), 48, 1},
      {2, pf::extendedKey(75), 48, 2},
      {3, pf::extendedKey(80), 48, 3},
      {4, pf::extendedKey(72), 48, 4},
      {1, pf::extendedKey(72), 72, 3},
      {3, pf::charKey('6'), '6', 2},
      {2, pf::charKey('x'), 'x', 2},
      {2, pf::extendedKey(151), 151, 2},
      {4, pf::charKey(13), 13, 4},
  };
  for (const Case& c : cases) {
    uint8_t direction = c.direction;
    if (c.key != 0) typeKey(c.key);
    EXPECT_EQ(readSteering(direction), c.returned)
        << "key " << c.key << " dir " << int(c.direction);
    EXPECT_EQ(direction, c.after) << "key " << c.key << " dir " << int(c.direction);
    pc::delayMs(1);
    EXPECT_FALSE(pc::keyPressed());
    pc::delayMs(1);
  }
  // One key per call; the next one waits in the buffer.
  typeKey(pf::extendedKey(80));
  typeKey(pf::charKey('4'));
  uint8_t direction = 0;
  EXPECT_EQ(readSteering(direction), 80);
  EXPECT_EQ(direction, 4);
  EXPECT_TRUE(pc::keyPressed());
  EXPECT_EQ(readSteering(direction), '4');
  EXPECT_EQ(direction, 1);
}

TEST_F(Loop, BodyCoversLengthLessTwoCells) {
  for (uint8_t length : {uint8_t{3}, uint8_t{5}, uint8_t{9}}) {
    start(
        LevelHeader{
            .pointNeeded = 5, .pointAdd = 1, .wormLength = length, .startX = 10, .startY = 19},
        pf::walledGrid());
    tick(pf::extendedKey(pf::kScanRight));
    for (int i = 0; i < 12; ++i) ASSERT_FALSE(tick());
    EXPECT_EQ(state.header.startX, 23);
    EXPECT_EQ(pf::wormCells(state), length - 2) << "length " << int(length);
    EXPECT_EQ(state.grid.at(23, 19), 2);  // the head's cell at the end of a tick
  }
  // Length 9: seven cells aged 2..8 from the head back; the next one is cleared.
  EXPECT_EQ(state.grid.at(17, 19), 8);
  EXPECT_EQ(state.grid.at(16, 19), 0);
  // Length 5: head, two body cells, and the cell behind the tail shows the ground.
  start(LevelHeader{.pointNeeded = 5, .pointAdd = 1, .wormLength = 5, .startX = 10, .startY = 19},
        pf::walledGrid());
  tick(pf::extendedKey(pf::kScanRight));
  for (int i = 0; i < 5; ++i) tick();
  EXPECT_EQ(state.grid.at(16, 19), 2);
  EXPECT_EQ(state.grid.at(15, 19), 3);
  EXPECT_EQ(state.grid.at(14, 19), 4);
  EXPECT_EQ(state.grid.at(13, 19), 0);
  EXPECT_EQ(getPixel(82, 97, display), pf::kHeadColourBase + 59 - 56);  // head right
  EXPECT_EQ(getPixel(77, 97, display), pf::kBodyColour);
  EXPECT_EQ(getPixel(75, 95, display), getPixel(75, 95, backBuffer));
  for (int16_t x = 65; x < 70; ++x) {
    for (int16_t y = 95; y < 100; ++y)
      ASSERT_EQ(getPixel(x, y, display), getPixel(x, y, backBuffer));
  }
  EXPECT_EQ(minimapAt(16, 19), std::abs(47 - 2) + 1);
  EXPECT_EQ(minimapAt(14, 19), std::abs(47 - 4) + 1);
  EXPECT_EQ(minimapAt(13, 19), getPixel(65, 95, backBuffer));
}

TEST_F(Loop, WaitingWorldRunsButTheClockDoesNot) {
  world.timeLimit = 5;
  dir.writeData(world);
  start(LevelHeader{.pointNumber = 3,
                    .pointNeeded = 5,
                    .pointAdd = 1,
                    .wormLength = 5,
                    .startX = 25,
                    .startY = 19,
                    .flags = pf::flags({TimeLeft})},
        pf::walledGrid());
  std::set<int> reds;
  for (int i = 0; i < 30; ++i) {
    ASSERT_FALSE(tick());
    const uint8_t* dac = pc::headless::dac();
    for (int e = 249; e <= 252; ++e) {
      ASSERT_GE(dac[3 * e], 43);
      ASSERT_LE(dac[3 * e], 62);
      ASSERT_LE(dac[3 * e + 1], 39);
      ASSERT_LE(dac[3 * e + 2], 9);
      reds.insert(dac[3 * e]);
    }
    for (int e = 253; e <= 255; ++e) {
      ASSERT_EQ(dac[3 * e], 0);
      ASSERT_EQ(dac[3 * e + 1], 5);
      ASSERT_GE(dac[3 * e + 2], 50);
      ASSERT_LE(dac[3 * e + 2], 53);
    }
  }
  EXPECT_GT(reds.size(), 5u);
  EXPECT_EQ(state.tick, 0);
  EXPECT_FALSE(state.started);
  EXPECT_EQ(state.header.startX, 25);
  EXPECT_EQ(state.spawned, 3);  // fruit spawns while the worm waits
  int fruit = 0;
  for (int x = 1; x <= 50; ++x) {
    for (int y = 1; y <= 38; ++y) {
      const uint8_t v = state.grid.at(x, y);
      if (v != 200 && v != 201) continue;
      ++fruit;
      EXPECT_LE(x, 48);
      EXPECT_LE(y, 36);
      EXPECT_EQ(getPixel(static_cast<int16_t>(5 * x + 2), static_cast<int16_t>(5 * y + 2), display),
                pf::kFruitColour[v - 199]);
      EXPECT_EQ(minimapAt(x, y), pf::kFruitColour[v - 199]);
    }
  }
  EXPECT_EQ(fruit, 3);
  // The remaining time shows 5 while waiting; any key (even a blocked one) starts the clock.
  EXPECT_EQ(getPixel(263 + 40 + 3, 58 + 4, display), pf::digitPixel(5, 4, 4));
  tick(pf::charKey('z'));
  EXPECT_TRUE(state.started);
  EXPECT_EQ(state.tick, 1);
  EXPECT_EQ(state.header.startX, 25);
  EXPECT_EQ(runUntilEnd(10), 5);  // dies when tick equals the limit of 5
  EXPECT_EQ(finish(), PlayDied);
}

TEST_F(Loop, AKeystrokeOfCode255IsNoDeath) {
  start(LevelHeader{.pointNeeded = 5, .pointAdd = 1, .wormLength = 5, .startX = 25, .startY = 19},
        pf::walledGrid());
  EXPECT_FALSE(tick(pf::charKey(255)));
  EXPECT_FALSE(tick(pf::extendedKey(255)));
  EXPECT_TRUE(state.started);
  EXPECT_EQ(state.tick, 2);
  EXPECT_EQ(state.header.startX, 25);
}

TEST_F(Loop, TimeLimitZeroKillsAtOnce) {
  world.timeLimit = 0;
  dir.writeData(world);
  start(LevelHeader{.pointNeeded = 5,
                    .pointAdd = 1,
                    .wormLength = 5,
                    .startX = 25,
                    .startY = 19,
                    .flags = pf::flags({TimeLeft})},
        pf::walledGrid());
  score = 7;
  EXPECT_TRUE(tick());
  EXPECT_EQ(state.key, kDeathKey);
  EXPECT_EQ(finish(), PlayDied);
  EXPECT_EQ(score, 6);
  // The death animation leaves tile 61 over the head.
  EXPECT_EQ(getPixel(127, 97, display), pf::kHeadColourBase + 61 - 56);
}

TEST_F(Loop, EatingGrowsAndScoresDeathTakesItBack) {
  CellGrid g = pf::walledGrid();
  g.at(12, 19) = 1;
  g.at(14, 19) = 2;
  start(LevelHeader{.pointNeeded = 5, .pointAdd = 3, .wormLength = 5, .startX = 10, .startY = 19},
        g);
  score = 10;
  tick(pf::charKey('6'));
  EXPECT_EQ(score, 10);
  tick();
  EXPECT_EQ(score, 11);
  EXPECT_EQ(state.eaten, 1);
  EXPECT_EQ(state.header.wormLength, 8);
  EXPECT_EQ(state.spawned, 0);  // pre-placed fruit does not lower the count below 0
  EXPECT_EQ(state.grid.at(12, 19), 2);
  // The score is redrawn with the picture's offset of 4.
  EXPECT_EQ(getPixel(263 + 40 + 3, 92 + 4, display), pf::digitPixel(1, 4, 4) + 4);
  tick();
  tick();
  EXPECT_EQ(score, 12);
  EXPECT_EQ(state.header.wormLength, 11);
  // Into the right-hand wall: the fruit of the attempt and one more point are taken.
  EXPECT_EQ(runUntilEnd(100), 50 - 14);
  EXPECT_EQ(state.header.startX, 50);
  EXPECT_EQ(finish(), PlayDied);
  EXPECT_EQ(score, 10 - 1);

  // With 0 points and nothing eaten a death leaves 0.
  start(LevelHeader{.pointNeeded = 5, .pointAdd = 3, .wormLength = 5, .startX = 3, .startY = 19},
        pf::walledGrid());
  score = 0;
  tick(pf::charKey('4'));
  EXPECT_TRUE(tick());
  EXPECT_EQ(finish(), PlayDied);
  EXPECT_EQ(score, 0);
}

TEST_F(Loop, StoppingNeedsTheAbilityAndShrinksTheWorm) {
  start(LevelHeader{.pointNeeded = 5, .pointAdd = 1, .wormLength = 7, .startX = 10, .startY = 19},
        pf::walledGrid());
  tick(pf::charKey('6'));
  tick(pf::charKey(' '));  // no stop ability: the worm moves on
  EXPECT_EQ(state.direction, kRight);
  EXPECT_EQ(state.header.startX, 12);
  tick(pf::extendedKey(151));
  EXPECT_TRUE(testBit(state.header.flags, WormCanStop));
  for (int i = 0; i < 3; ++i) tick();
  EXPECT_EQ(pf::wormCells(state), 5);
  tick(pf::charKey(' '));
  const uint8_t x = state.header.startX;
  EXPECT_EQ(state.direction, kStanding);
  const uint16_t ticks = state.tick;
  for (int i = 0; i < 4; ++i) tick();
  EXPECT_EQ(state.header.startX, x);
  EXPECT_EQ(state.tick, ticks + 4);    // the clock runs on
  EXPECT_EQ(pf::wormCells(state), 1);  // length - 2 ticks after stopping: the head alone
  // A direction key starts it again and the body grows back.
  tick(pf::charKey('8'));
  tick();
  tick();
  EXPECT_EQ(pf::wormCells(state), 4);
  EXPECT_EQ(state.header.startY, 16);

  // Turning back at once after a stop, while the neck still exists, kills the worm.
  start(LevelHeader{.pointNeeded = 5,
                    .pointAdd = 1,
                    .wormLength = 7,
                    .startX = 10,
                    .startY = 19,
                    .flags = pf::flags({WormCanStop})},
        pf::walledGrid());
  tick(pf::charKey('6'));
  for (int i = 0; i < 5; ++i) tick();
  tick(pf::charKey(' '));
  EXPECT_TRUE(tick(pf::charKey('4')));
  EXPECT_EQ(finish(), PlayDied);
}

TEST_F(Loop, CompletingWithKey152AndWithEnter) {
  struct Case {
    uint16_t score;
    uint8_t flags;
    uint16_t key;
    bool ends;
    uint16_t scoreAfter;
  };
  const Case cases[] = {
      {0, 0, pf::extendedKey(152), true, 0},
      {350, 0, pf::charKey(13), true, 0},
      {1000, 0, pf::charKey(13), true, 650},
      {349, 0, pf::charKey(13), false, 349},
      {350, pf::flags({CantSkipLevel}), pf::charKey(13), false, 350},
      {350, pf::flags({CantSkipLevel}), pf::extendedKey(152), true, 350},
  };
  for (const Case& c : cases) {
    start(LevelHeader{.pointNeeded = 20,
                      .pointAdd = 1,
                      .wormLength = 5,
                      .startX = 10,
                      .startY = 19,
                      .flags = c.flags},
          pf::walledGrid());
    score = c.score;
    tick(pf::charKey('6'));
    EXPECT_EQ(tick(c.key), c.ends) << "score " << c.score << " key " << c.key;
    EXPECT_EQ(score, c.scoreAfter);
    if (c.ends) {
      EXPECT_EQ(finish(), PlayCompleted);
    }
  }
  // Skipping in the tick in which a fruit is eaten still completes the level.
  CellGrid g = pf::walledGrid();
  g.at(12, 19) = 1;
  start(LevelHeader{.pointNeeded = 20, .pointAdd = 1, .wormLength = 5, .startX = 10, .startY = 19},
        g);
  score = 400;
  tick(pf::charKey('6'));
  EXPECT_TRUE(tick(pf::charKey(13)));
  EXPECT_EQ(state.eaten, 21);
  EXPECT_EQ(score, 51);
  EXPECT_EQ(finish(), PlayCompleted);
}

TEST_F(Loop, NothingNeededCompletesAfterTheFirstTick) {
  start(LevelHeader{.pointAdd = 1, .wormLength = 5, .startX = 10, .startY = 19}, pf::walledGrid());
  EXPECT_TRUE(tick());
  EXPECT_EQ(finish(), PlayCompleted);
}

TEST_F(Loop, LevelFourFastOpensTheSecretLevelInTheGameOnly) {
  struct Case {
    const PlayFiles* files;
    int ticks;
    PlayResult result;
    uint8_t levelAfter;
    uint16_t scoreAfter;
  };
  const Case cases[] = {
      {&kGameFiles, 89, PlaySecretOpened, 0, 160},
      {&kGameFiles, 90, PlayCompleted, 4, 10},
      {&kTestFiles, 89, PlayCompleted, 4, 10},
      {&kTestFiles, 2, PlayCompleted, 4, 10},
  };
  for (const Case& c : cases) {
    start(
        LevelHeader{.pointNeeded = 20, .pointAdd = 1, .wormLength = 5, .startX = 10, .startY = 19},
        pf::walledGrid(), 4, *c.files);
    score = 10;
    tick(pf::charKey('z'));  // starts the clock; the worm stays put
    for (int i = 2; i < c.ticks; ++i) ASSERT_FALSE(tick()) << i;
    EXPECT_TRUE(tick(pf::extendedKey(152)));
    EXPECT_EQ(state.tick, c.ticks);
    level = 4;
    EXPECT_EQ(endAttempt(state, level, score, *c.files), c.result) << c.ticks;
    EXPECT_EQ(level, c.levelAfter);
    EXPECT_EQ(score, c.scoreAfter);
  }
  // Another level finished as fast gives nothing extra.
  start(LevelHeader{.pointNeeded = 20, .pointAdd = 1, .wormLength = 5, .startX = 10, .startY = 19},
        pf::walledGrid(), 3, kGameFiles);
  tick(pf::extendedKey(152));
  level = 3;
  EXPECT_EQ(endAttempt(state, level, score, kGameFiles), PlayCompleted);
  EXPECT_EQ(level, 3);
}

TEST_F(Loop, LastFruitAsTimeRunsOutCompletesWithThePenalty) {
  world.timeLimit = 2;
  dir.writeData(world);
  CellGrid g = pf::walledGrid();
  g.at(13, 19) = 2;
  start(LevelHeader{.pointNeeded = 1,
                    .pointAdd = 1,
                    .wormLength = 5,
                    .startX = 10,
                    .startY = 19,
                    .flags = pf::flags({TimeLeft})},
        g);
  score = 20;
  tick(pf::charKey('6'));
  tick();
  EXPECT_TRUE(tick());  // tick 2: the fruit is eaten and the time is up
  EXPECT_EQ(state.key, kDeathKey);
  EXPECT_EQ(finish(), PlayCompleted);
  EXPECT_EQ(score, 20 + 1 - 1 - 1);
  EXPECT_EQ(getPixel(67, 97, display), pf::kHeadColourBase + 61 - 56);
}

TEST_F(Loop, FruitCounterRollsToItsDigits) {
  for (uint8_t needed : {uint8_t{23}, uint8_t{123}}) {
    start(
        LevelHeader{
            .pointNeeded = needed, .pointAdd = 1, .wormLength = 5, .startX = 10, .startY = 19},
        pf::walledGrid());
    // Units target 144 - 36 = 108, tens 144 - 24 = 120: one row per tick from 145.
    tick();
    EXPECT_EQ(state.unitsRow, 144);
    EXPECT_EQ(state.tensRow, 144);
    for (int i = 0; i < 24; ++i) tick();
    EXPECT_EQ(state.tensRow, 120);
    EXPECT_EQ(state.unitsRow, 120);
    for (int i = 0; i < 20; ++i) tick();
    EXPECT_EQ(state.tensRow, 120);
    EXPECT_EQ(state.unitsRow, 108);
    for (int c = 0; c < 12; ++c) {
      for (int r = 0; r < 12; ++r) {
        ASSERT_EQ(getPixel(static_cast<int16_t>(286 + c), static_cast<int16_t>(123 + r), display),
                  pf::digitPixel(3, c, r));
        ASSERT_EQ(getPixel(static_cast<int16_t>(274 + c), static_cast<int16_t>(123 + r), display),
                  pf::digitPixel(2, c, r));
      }
    }
  }
  // It rolls down as well: after a fruit 22 remain.
  CellGrid g = pf::walledGrid();
  g.at(12, 19) = 1;
  start(LevelHeader{.pointNeeded = 23, .pointAdd = 1, .wormLength = 5, .startX = 10, .startY = 19},
        g);
  for (int i = 0; i < 45; ++i) tick();
  tick(pf::charKey('6'));
  tick();
  EXPECT_EQ(state.eaten, 1);
  for (int i = 0; i < 12; ++i) tick();
  EXPECT_EQ(state.unitsRow, 120);
  // The next attempt of kind 1 or 2 starts from where this one stopped.
  finish();
  dir.writeLevel(
      1, LevelHeader{.pointNeeded = 23, .pointAdd = 1, .wormLength = 5, .startX = 10, .startY = 19},
      g);
  setUpLevel(1, 1, score, kTestFiles, state);
  EXPECT_EQ(state.unitsRow, 120);
  EXPECT_EQ(state.tensRow, 120);
}

TEST_F(Loop, PaletteShiftCyclesTheColourTable) {
  Palette before;
  for (int i = 0; i < 256; ++i) {
    writeDacEntry(static_cast<uint8_t>(i), static_cast<uint8_t>(i % 64),
                  static_cast<uint8_t>((i / 4) % 64), static_cast<uint8_t>((i * 7) % 64));
  }
  std::copy(pc::headless::dac(), pc::headless::dac() + 768, before.begin());
  animatePalette(8);
  const uint8_t* after = pc::headless::dac();
  const auto same = [&](int entry, int from) {
    for (int k = 0; k < 3; ++k) {
      if (after[3 * entry + k] != before[3 * from + k]) return false;
    }
    return true;
  };
  EXPECT_TRUE(same(0, 0));
  for (int i = 1; i <= 253; ++i) EXPECT_TRUE(same(i, i + 1)) << i;
  EXPECT_TRUE(same(254, 1));
  EXPECT_TRUE(same(255, 0));
}

// The generator's draws of the set-up and of the ticks, in their fixed order:
// a colour block for each cell of code 22 (column by column), a start for each fire
// and water pixel (column by column), the last direction; then every tick red,
// green and blue of each fire colour, the blue of each water colour, and the
// spawning attempt's column, row and (on an empty cell) kind. Replays depend on it.
TEST_F(Loop, RandomDrawsComeInTheirFixedOrder) {
  constexpr uint32_t kSeed = 4242;
  constexpr int kTicks = 8;
  // bgPicture keeps the picture's field pixels of colour 2, 249 and 253.
  std::vector<uint8_t> picture = pf::worldPicture(pf::World{300, 4, 2});
  const std::vector<std::pair<int, int>> fire = {{40, 30}, {40, 31}, {41, 12}, {90, 150}};
  const std::vector<std::pair<int, int>> water = {{40, 32}, {60, 60}, {200, 100}};
  for (const auto& [x, y] : fire) picture[y * 320 + x] = 249;
  for (const auto& [x, y] : water) picture[y * 320 + x] = 253;
  dir.write("zor1.1", picture);
  CellGrid g = pf::walledGrid();
  const std::vector<std::pair<int, int>> blocks = {{5, 20}, {5, 21}, {30, 3}, {44, 36}};
  for (const auto& [x, y] : blocks) g.at(x, y) = 22;
  dir.writeLevel(1,
                 LevelHeader{.pointNumber = 3,
                             .pointNeeded = 5,
                             .pointAdd = 1,
                             .wormLength = 5,
                             .startX = 25,
                             .startY = 19,
                             .flags = pf::flags({BgPicture})},
                 g);

  // First the draws by hand, in the order of the set-up and the ticks, on the same generator.
  seedRandom(kSeed);
  std::vector<int> blockWanted;
  for (size_t i = 0; i < blocks.size(); ++i) blockWanted.push_back(Random(15));
  std::vector<std::pair<std::pair<int, int>, int>> specks;  // column by column
  for (const auto& p : fire) specks.push_back({p, 249});
  for (const auto& p : water) specks.push_back({p, 253});
  std::sort(specks.begin(), specks.end());
  std::vector<int> speckWanted;
  for (const auto& [p, colour] : specks) {
    speckWanted.push_back(colour + Random(colour == 249 ? 4 : 3));
  }
  const int lastDirectionWanted = 1 + Random(4);
  struct TickDraws {
    uint8_t dac[7][3];
    int x = 0, y = 0, kind = -1;  // kind -1: no fruit this tick
  };
  std::vector<TickDraws> ticks(kTicks);
  CellGrid occupied = g;  // what the spawning attempts find
  int spawned = 0;
  for (int t = 0; t < kTicks; ++t) {
    TickDraws& d = ticks[t];
    for (int i = 0; i < 4; ++i) {
      d.dac[i][0] = static_cast<uint8_t>(43 + Random(20));
      d.dac[i][1] = static_cast<uint8_t>(Random(40));
      d.dac[i][2] = static_cast<uint8_t>(Random(10));
    }
    for (int i = 4; i < 7; ++i) {
      d.dac[i][0] = 0;
      d.dac[i][1] = 5;
      d.dac[i][2] = static_cast<uint8_t>(50 + Random(4));
    }
    if (spawned < 3) {
      d.x = 1 + Random(48);
      d.y = 1 + Random(36);
      if (occupied.at(d.x, d.y) == 0) {
        d.kind = Random(2);
        occupied.at(d.x, d.y) = 200;
        ++spawned;
      }
    }
    occupied.at(25, 19) = 2;  // the standing head's cell, from the first tick on
  }

  // Then the set-up and the ticks on a generator seeded the same.
  seedRandom(kSeed);
  typeKey(pf::charKey(' '));
  setUpLevel(3, 1, score, kTestFiles, state);
  for (size_t i = 0; i < blocks.size(); ++i) {
    const auto [x, y] = blocks[i];
    const auto px = static_cast<int16_t>(5 * x + 2);
    const auto py = static_cast<int16_t>(5 * y + 2);
    EXPECT_EQ(getPixel(px, py, backBuffer),
              static_cast<uint8_t>(pf::obstacleColour(22) + 16 * blockWanted[i]))
        << x << "," << y;
  }
  for (size_t i = 0; i < specks.size(); ++i) {
    const auto [x, y] = specks[i].first;
    EXPECT_EQ(getPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), backBuffer),
              speckWanted[i])
        << x << "," << y;
  }
  EXPECT_EQ(state.lastDirection, lastDirectionWanted);
  int fruitSeen = 0;
  for (int t = 0; t < kTicks; ++t) {
    ASSERT_FALSE(tick());
    const uint8_t* dac = pc::headless::dac();
    for (int i = 0; i < 7; ++i) {
      for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(dac[3 * (249 + i) + k], ticks[t].dac[i][k])
            << "tick " << t << " entry " << 249 + i;
      }
    }
    if (ticks[t].kind >= 0) {
      ++fruitSeen;
      if (ticks[t].x != 25 || ticks[t].y != 19) {
        EXPECT_EQ(state.grid.at(ticks[t].x, ticks[t].y), 200 + ticks[t].kind) << "tick " << t;
      }
    }
    EXPECT_EQ(state.spawned, fruitSeen) << "tick " << t;
  }
  EXPECT_GT(fruitSeen, 0);
}

TEST_F(Loop, HeadLeavingAnOpenGridDies) {
  struct Case {
    uint8_t x, y;
    uint16_t key;
    int16_t px, py;  // the cell outside where the head is drawn
  };
  const Case cases[] = {
      {1, 19, pf::charKey('4'), 2, 97},
      {50, 19, pf::charKey('6'), 257, 97},
      {25, 1, pf::charKey('8'), 127, 2},
      {25, 38, pf::charKey('2'), 127, 197},
  };
  for (const Case& c : cases) {
    CellGrid open;  // no border at all
    start(
        LevelHeader{.pointNeeded = 5, .pointAdd = 1, .wormLength = 5, .startX = c.x, .startY = c.y},
        open);
    EXPECT_TRUE(tick(c.key));
    EXPECT_EQ(finish(), PlayDied);
    EXPECT_EQ(getPixel(c.px, c.py, display), pf::kHeadColourBase + 61 - 56);
    for (uint8_t v : state.grid.cells) ASSERT_LE(v, 3);  // the old cell only
  }
}

TEST_F(Loop, HostileLevelsPlayWithoutHarm) {
  // Header values and cell codes that no editor would save.
  CellGrid odd = pf::walledGrid();
  for (int y = 2; y <= 37; ++y) odd.at(20, y) = static_cast<uint8_t>(57 + 5 * y);
  for (int x = 2; x <= 49; ++x) odd.at(x, 30) = static_cast<uint8_t>(200 + x);
  odd.at(11, 19) = 58;
  odd.at(12, 19) = 57;
  struct Case {
    LevelHeader header;
    bool openGrid;
  };
  const Case cases[] = {
      {LevelHeader{}, false},
      {LevelHeader{.pointNumber = 255,
                   .pointNeeded = 255,
                   .pointAdd = 255,
                   .wormLength = 255,
                   .startX = 255,
                   .startY = 255,
                   .flags = 255},
       false},
      {LevelHeader{.pointNumber = 255,
                   .pointNeeded = 255,
                   .pointAdd = 200,
                   .wormLength = 250,
                   .startX = 25,
                   .startY = 19,
                   .flags = pf::flags({TimeLeft, WormCanStop})},
       true},
      {LevelHeader{.pointNumber = 1,
                   .pointNeeded = 3,
                   .startX = 25,
                   .startY = 19,
                   .flags = pf::flags({PaletteShift})},
       true},
      {LevelHeader{.pointNumber = 3,
                   .pointNeeded = 50,
                   .pointAdd = 255,
                   .wormLength = 1,
                   .startX = 10,
                   .startY = 19},
       false},
      {LevelHeader{.pointNumber = 3,
                   .pointNeeded = 50,
                   .pointAdd = 100,
                   .wormLength = 198,
                   .startX = 10,
                   .startY = 19,
                   .flags = pf::flags({WormCanStop})},
       false},
      {LevelHeader{.pointNumber = 3,
                   .pointNeeded = 50,
                   .pointAdd = 60,
                   .wormLength = 2,
                   .startX = 1,
                   .startY = 1},
       false},  // start on the wall
      {LevelHeader{.pointNumber = 3,
                   .pointNeeded = 50,
                   .pointAdd = 1,
                   .wormLength = 5,
                   .startX = 51,
                   .startY = 39},
       true},  // start just off the grid
      {LevelHeader{.pointNumber = 3,
                   .pointNeeded = 50,
                   .pointAdd = 1,
                   .wormLength = 5,
                   .startX = 63,
                   .startY = 39},
       true},
      {LevelHeader{.pointNumber = 3,
                   .pointNeeded = 50,
                   .pointAdd = 1,
                   .wormLength = 5,
                   .startX = 200,
                   .startY = 100},
       true},
  };
  const uint16_t route[] = {pf::charKey('6'), pf::charKey('2'),     pf::charKey('4'),
                            pf::charKey('8'), pf::extendedKey(151), pf::charKey(' '),
                            pf::charKey(13)};
  for (const Case& c : cases) {
    start(c.header, c.openGrid ? CellGrid{} : odd);
    score = 400;
    bool ended = false;
    for (int i = 0; i < 400 && !ended; ++i) ended = tick(i % 9 == 0 ? route[(i / 9) % 7] : 0);
    EXPECT_LE(finish(), PlayCompleted);
    // The counter's 12 x 12 copies stay inside the digit strip.
    EXPECT_GE(state.unitsRow, 36);
    EXPECT_LE(state.unitsRow, 145);
    EXPECT_GE(state.tensRow, 36);
    EXPECT_LE(state.tensRow, 145);
  }
  // A start outside the grid meets an obstacle at once.
  start(LevelHeader{.pointNumber = 3,
                    .pointNeeded = 50,
                    .pointAdd = 1,
                    .wormLength = 5,
                    .startX = 200,
                    .startY = 100},
        CellGrid{});
  EXPECT_TRUE(tick());
  EXPECT_EQ(finish(), PlayDied);
}

}  // namespace
