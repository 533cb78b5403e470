// The options screen: level and speed bars, their bounds and keys.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/menu.h"
#include "frontend/menuparts.h"
#include "gfxcore/primitives.h"
#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "platform/headless.h"
#include "tests/frontend/frontendfixture.h"

using namespace frontendtest;

namespace {

// Drives the options screen by queuing key codes, letting optionsScreen consume them, and then
// checking the level it leaves, the delay factor and the colours of the two bars on the display.
// The level passes through run and comes back as its result, while frameDelayFactor is shared
// state that a test sets or reads around the call. The delay steps are also tested directly,
// without a screen. noGame only fills the callback slot of FrontEnd.
void noGame(uint8_t&) {}

class OptionsTest : public FrontEndTest {
 protected:
  // The keys are queued before the screen starts, and every list holds the Enter or Escape that
  // ends it. optionsScreen changes this function's own copy of level, so the caller's value stays
  // as it was and the result is what the screen chose.
  uint8_t run(uint8_t level, std::initializer_list<uint16_t> keys, uint8_t bound = 37) {
    typeKeys(keys);
    optionsScreen(level, FrontEnd{"", bound, noGame});
    return level;
  }
  // Columns of the bar's middle row that hold colour 20, and where they end.
  static void expectBar(int y, int lastLit, int lastColumn) {
    // Colour 20 is lit and 10 is unlit. Going on to lastColumn makes a bar that is too long fail
    // as well as one that is too short.
    for (int x = 70; x <= lastColumn; ++x)
      ASSERT_EQ(display[y * 320 + x], x <= lastLit ? 20 : 10) << "x " << x << " y " << y;
  }
};

TEST(DelayFactor, StopsAtItsBoundsWhateverTheRounding) {
  double f = 1.2;
  int down = 0;
  // Ten steps of 0.1 lead from 1.2 to 0.2. The other twenty calls must return their argument bit
  // for bit, because the comparison counts even a change in the last place.
  for (int i = 0; i < 30; ++i) {
    const double next = lowerDelayFactor(f);
    down += next != f;
    f = next;
  }
  EXPECT_EQ(down, 10);
  EXPECT_NEAR(f, 0.2, 1e-9);
  EXPECT_EQ(nearest(20 * f), 4);

  int up = 0;
  // From 0.2 to 9.8 is 96 steps, so the last 104 calls must change nothing.
  for (int i = 0; i < 200; ++i) {
    const double next = raiseDelayFactor(f);
    up += next != f;
    f = next;
  }
  EXPECT_EQ(up, 96);
  EXPECT_NEAR(f, 9.8, 1e-9);
  EXPECT_EQ(nearest(20 * f), 196);
  EXPECT_EQ(nearest(10 * f), 98);

  // Just short of a bound by more than rounding error still moves.
  EXPECT_NEAR(raiseDelayFactor(9.79), 9.89, 1e-12);
  // The bound is tested before the step and the result is not clamped: 0.21 is still above 0.2, so
  // a full step takes it to 0.11.
  EXPECT_NEAR(lowerDelayFactor(0.21), 0.11, 1e-12);
  EXPECT_EQ(raiseDelayFactor(9.8 - 1e-9), 9.8 - 1e-9);
  EXPECT_EQ(lowerDelayFactor(0.2 + 1e-9), 0.2 + 1e-9);
}

TEST_F(OptionsTest, LevelStaysAt37AndItsBarEndsAt254) {
  EXPECT_EQ(run(37, {extendedKey(kScanRight), kEnter}), 37);
  expectBar(47, 254, 265);
  expectBar(52, 254, 265);
  // Each level is five columns wide from column 70: 37 x 5 = 185 columns, 70 to 254, on the six
  // rows 47 to 52.
  EXPECT_EQ(countColour(70, 47, 265, 52, 20, display), 185 * 6);
}

TEST_F(OptionsTest, LevelStaysAt1) {
  EXPECT_EQ(run(1, {extendedKey(kScanLeft), charKey('4'), kEnter}), 1);
  expectBar(50, 74, 265);
}

TEST_F(OptionsTest, EveryLevelAndSpeedKeyActsAndOthersOnlyRedraw) {
  struct Case {
    uint16_t key;
    int level;
    double factor;
  };
  // The capitals H, K, M and P have the same codes as the PC scan codes of up, left, right and
  // down, so they act as the arrows do; a small m does not.
  const Case cases[] = {{extendedKey(kScanRight), 6, 1.2},
                        {charKey('6'), 6, 1.2},
                        {charKey('M'), 6, 1.2},
                        {extendedKey(kScanLeft), 4, 1.2},
                        {charKey('4'), 4, 1.2},
                        {charKey('K'), 4, 1.2},
                        {extendedKey(kScanUp), 5, 1.3},
                        {charKey('8'), 5, 1.3},
                        {charKey('H'), 5, 1.3},
                        {extendedKey(kScanDown), 5, 1.1},
                        {charKey('2'), 5, 1.1},
                        {charKey('P'), 5, 1.1},
                        {charKey('m'), 5, 1.2},
                        {charKey('x'), 5, 1.2},
                        {charKey(' '), 5, 1.2}};
  for (const Case& c : cases) {
    // The factor outlives a run, so without this reset the steps of earlier cases would add up.
    frameDelayFactor = 1.2;
    EXPECT_EQ(run(5, {c.key, kEnter}), c.level) << "key " << c.key;
    EXPECT_NEAR(frameDelayFactor, c.factor, 1e-9) << "key " << c.key;
  }
}

TEST_F(OptionsTest, TenStepsDownReachPointTwoAndTheDelayBarSpans70To73) {
  // These go into the same queue ahead of the Enter that run adds. Ten of the twelve presses move
  // the factor from 1.2 to 0.2, and the last two meet the bound.
  typeKeys({charKey('2'), charKey('2'), charKey('2'), charKey('2'), charKey('2'), charKey('2'),
            charKey('2'), charKey('2'), charKey('2'), charKey('2'), charKey('2'), charKey('2')});
  EXPECT_EQ(run(1, {kEnter}), 1);
  EXPECT_NEAR(frameDelayFactor, 0.2, 1e-9);
  // The delay bar has nearest(20 x factor) columns: 20 x 0.2 = 4, columns 70 to 73.
  expectBar(67, 73, 266);
  expectBar(72, 73, 266);
}

TEST_F(OptionsTest, AtNinePointEightTheDelayBarLeavesOnlyColumn266) {
  frameDelayFactor = 9.5;
  const uint16_t up = extendedKey(kScanUp);
  // Three presses go from 9.5 to 9.8 and three more change nothing; 20 x 9.8 = 196 columns then
  // end at 265.
  run(1, {up, up, up, up, up, up, kEscape});
  EXPECT_NEAR(frameDelayFactor, 9.8, 1e-9);
  expectBar(70, 265, 266);
  EXPECT_EQ(display[70 * 320 + 266], 10);
}

TEST_F(OptionsTest, EscapeKeepsTheChangesAndLeavesLoadingShown) {
  EXPECT_EQ(run(3, {charKey('6'), charKey('8'), kEscape, charKey('6')}), 4);
  EXPECT_NEAR(frameDelayFactor, 1.3, 1e-9);
  EXPECT_FALSE(pc::keyPressed());  // the keys typed after Escape are flushed
  // "loading", 3 x 2, at y 90 of the display (the backBuffer keeps the options).
  int changed = 0;
  for (int i = 92 * 320; i < 110 * 320; ++i) changed += display[i] != backBuffer[i];
  EXPECT_GT(changed, 100);
}

TEST_F(OptionsTest, TheTestPlayersCountBoundsTheLevel) {
  EXPECT_EQ(run(1, {charKey('6'), charKey('6'), charKey('6'), charKey('6'), kEnter}, 3), 3);
  EXPECT_EQ(run(1, {charKey('6'), kEnter}, 1), 1);
  // A bound below the current level blocks the step up but does not pull the level down to it.
  EXPECT_EQ(run(1, {charKey('6'), kEnter}, 0), 1);
}

TEST_F(OptionsTest, ALevelAbove39FillsTheBarWithoutRunningPastIt) {
  // levelBarEnd is one past the last lit column: 70 + 5 x 39 = 265. Level 40 would give 270 and is
  // held at 265.
  EXPECT_EQ(levelBarEnd(39), 265);
  EXPECT_EQ(levelBarEnd(40), 265);
  EXPECT_EQ(levelBarEnd(255), 265);
  EXPECT_EQ(run(200, {charKey('6'), kEnter}, 255), 201);
  expectBar(50, 264, 265);
  // Right of the bar and below it the display still shows the screen's picture.
  for (int y = 47; y <= 56; ++y)
    for (int x = y <= 52 ? 266 : 0; x <= 319; ++x)
      ASSERT_EQ(display[y * 320 + x], backBuffer[y * 320 + x]) << x << "," << y;
}

}  // namespace
