// Background patterns, triangle waves, wave palettes and the run-down wipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numbers>

#include "frontend/patterns.h"
#include "gfxcore/primitives.h"
#include "gfxcore/screen.h"
#include "platform/headless.h"
#include "tests/frontend/frontendfixture.h"

using namespace frontendtest;

namespace {

// Checks the drawing helpers of the front end against worked values: patterns and waves as plain
// arithmetic, palettes in memory and in the DAC, and the wipe and vertical line on screen buffers.
// A palette component is 32 plus the triangle wave scaled by 31.5, so the wave tests underpin the
// palette ones. Tests that need the display, the colour table, the clock or the key queue run on
// the FrontEndTest fixture; the others need no machine.
TEST(BackgroundPattern, ValuesAtTheCentreAndAtTenFive) {
  // At the centre the patterns built from sines of x and y vanish. Pattern 5 keeps its second
  // term, 5 sin(320 / 10 + 199 / 15), about 4.8 and so 5; pattern 8 is a product of cosines, 20 x
  // 1 x 1.
  const int16_t atCentre[9] = {0, 0, 0, 0, 0, 5, 0, 0, 20};
  const int16_t atTenFive[9] = {23, 24, 11, 14, 7, 7, 11, 10, 13};
  for (uint8_t p = 0; p < 9; ++p) {
    EXPECT_EQ(backgroundPattern(p, 0, 0), atCentre[p]) << "pattern " << int(p);
    EXPECT_EQ(backgroundPattern(p, 10, 5), atTenFive[p]) << "pattern " << int(p);
  }
}

TEST(BackgroundPattern, StaysWithinItsRangeOverTheScreen) {
  // The bounds are the sums of the amplitudes, rounded. Pattern 0 adds two terms of at most 10
  // atan(4), about 13.26 each, which gives 27; pattern 4 adds 6 and 6; pattern 8 is a single
  // product of size 20.
  const int16_t bound[9] = {27, 27, 20, 15, 12, 10, 20, 20, 20};
  for (uint8_t p = 0; p < 9; ++p) {
    int16_t lo = 0, hi = 0;
    for (int x = -160; x <= 159; ++x)
      for (int y = -100; y <= 99; ++y) {
        const int16_t v = backgroundPattern(p, static_cast<int16_t>(x), static_cast<int16_t>(y));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    EXPECT_GE(lo, -bound[p]) << "pattern " << int(p);
    EXPECT_LE(hi, bound[p]) << "pattern " << int(p);
    EXPECT_GT(hi, lo) << "pattern " << int(p) << " is flat";
  }
}

// Every pattern over a grid across the screen (x -160 to 155 in steps of 45, y
// -100 to 98 in steps of 33, row by row): two sample points alone let a changed
// constant in a pattern pass unseen. One line of the table holds one row of the grid.
TEST(BackgroundPattern, PinnedOverAGridAcrossTheScreen) {
  // clang-format off
  const int16_t pinned[9][7 * 8] = {
      {// pattern 0
        -9,  -2,   7,  -6,   1,   0,  19,  -3,
       -22,  20,  -9, -25,  24, -13, -26,  24,
         0, -15, -11,  12,   4,  22,  25,   2,
         6,   9, -16, -16,  10,   5, -18,  -1,
       -25,  13,  16, -25,  23, -17,  -4,  20,
        25,   3, -19,   2,   1,  19,   0, -17,
       -22,  -2,  -4, -12,  25,   2,   0,  24},
      {// pattern 1
       -11, -24,   0,   0,  11, -25,  25, -24,
       -23,   0,   1,  13,  -1,  27,   3,   0,
       -22,   2,  -9,  -1,  27, -25,  -1,   3,
         6,   8, -17, -19,   8,   9, -18, -20,
         7,  25,   0, -25,   0,  24, -16, -10,
       -18,   0, -16, -27,  27, -25,  -4,  20,
       -15,   0,   0, -16,   5,  24,   3,  16},
      {// pattern 2
       -18, -15, -16,  19,  -5,  -4,  19,  -2,
         1,   9,  -7, -17,  18, -15,  -4,  -1,
       -15,   2, -13,   1,  12, -14,  11,  -4,
         6,   3, -11,  -7,   7,   7,  -9,  -5,
         6,  -5, -10, -12,  12,  -7,   5, -19,
         1,  -5, -20,  20,  -5, -12,  -1, -16,
        -5,   4, -19, -11,  16,  -5,  -8,  17},
      {// pattern 3
        -5,  15,  -3,   3,  15, -15, -15, -13,
       -15, -12, -13, -15,   5,  -7,  11,   1,
       -14,  -5, -10, -15,  -9,  -5,   1,  11,
        15,   6, -14,  -5,  14,   7, -13,  -6,
        12,  -2,  15,   6,  -3,   8,  14,  -4,
       -14,  14, -15,  11,  -8, -11, -10,  15,
       -11,   1, -15,  10,  12,  14, -14,   7},
      {// pattern 4
        -2,  -8,  -1,  -1,   6,  -8,   7,  -6,
        -7,  -1,   2,   6,  -1,  12,   3,   0,
        -7,   2,  -3,  -1,  11,  -8,   0,   3,
         4,   2,  -6,  -4,   4,   3,  -6,  -5,
         3,   7,   0,  -8,   1,   7,  -6,  -2,
        -6,   0,  -6, -11,  11,  -8,  -2,   7,
        -4,   0,   0,  -4,   3,   8,   3,   3},
      {// pattern 5
         2,  10,   3,   6,   0,  -2,  -1,  -1,
       -10,  -1,  -8,  -7,   6,  -4,   6,  -2,
        -8,   2,   1,  -3,  -5,   1,  -4,   1,
         9,  -2,  -9,   1,   6,   5,  -9,  -2,
         3,   4,   9,   5,   4,   2,   7,  -4,
        -5,   4,  -1,   3,  -3,  -1,   1,   4,
        -2,  -4, -10,   6,   0,   6,  -9,   6},
      {// pattern 6
        -9,  -7,  10, -11,   0, -16,  -8,  12,
       -18,   0, -10,  -7,  15,   6,  16,  -2,
        12, -10,  11,   0,   5,   0,   5,   2,
        -1,   9,  -6,  -8,   8,   0, -11,   4,
       -18,  -2,  -5,  -7,  12,  -1,  15,   3,
         7, -10,   4,  11,  -5,  11,  -1,  18,
        -6,   0, -13,  -1,  16,  17,  16,  -9},
      {// pattern 7
        10, -14,   3, -10,   7,  -8,  -2,  -7,
        -3,   3,  18, -18,  19, -19,  -1,   2,
        -2, -11,  -9,  -3, -18,  19, -14,  -6,
         7,  -2, -11,  -6,   7,   7,  -6, -11,
        15,  -1,  18,  -3,  18, -16,  11,   3,
         1, -19, -16,  10,  -3,  19,  17,  -4,
        10,   0,   4,  11,  -9,   6,   3,   3},
      {// pattern 8
       -16, -15, -10,   1,   0,  -7,  -6, -17,
         6,   0,  14,  20,   2,  -6,   5,  16,
         1,  10,   7,  -2,   3, -17, -16,  -8,
        -8,  18,   9, -17, -10,  17,  11, -16,
        13,  -9,   1,   2,   6, -18,   7,  19,
        -5,   2, -19,  13,   1,  17, -16,   3,
       -10,   1,   6,  -3, -14,   2,   9, -17},
  };
  // clang-format on
  for (uint8_t p = 0; p < 9; ++p) {
    // The index runs on across rows and is reset only for a new pattern. Seven values of y and
    // eight of x give the 56 entries, so the loop steps and the table's shape must change
    // together.
    int i = 0;
    for (int y = -100; y <= 99; y += 33)
      for (int x = -160; x <= 159; x += 45, ++i)
        EXPECT_EQ(backgroundPattern(p, static_cast<int16_t>(x), static_cast<int16_t>(y)),
                  pinned[p][i])
            << "pattern " << int(p) << " at " << x << "," << y;
  }
}

TEST(TriangleWave, RisesAndFallsLinearly) {
  struct Case {
    double t, w;
  };
  // The wave has period 4: it is 0 at even t, 1 at t = 1 and -1 at t = 3 and t = -1. At 2.5 it is
  // halfway down from 0 to -1.
  const Case cases[] = {{0, 0}, {1, 1}, {2, 0}, {-1, -1}, {0.5, 0.5}, {3, -1}, {4, 0}, {2.5, -0.5}};
  for (const Case& c : cases) EXPECT_NEAR(triangleWave(c.t), c.w, 1e-12) << c.t;
  // The peaks must be exact, not merely close, since 31.5 times the wave lies on a half step there
  // and the last bit could decide the rounding.
  EXPECT_EQ(triangleWave(1), 1.0);
  EXPECT_EQ(triangleWave(-1), -1.0);
}

TEST(ArcSine, EndsAndMiddle) {
  // The ends are compared exactly because they need a case of their own: the form atan(s / sqrt(1
  // - s * s)) divides by zero at 1 and -1.
  EXPECT_EQ(arcSine(1), std::numbers::pi / 2);
  EXPECT_EQ(arcSine(-1), -std::numbers::pi / 2);
  EXPECT_EQ(arcSine(0), 0);
  EXPECT_NEAR(arcSine(0.5), std::numbers::pi / 6, 1e-15);
}

TEST(WavePalette, ComponentsFollowTheWaveInMemory) {
  Palette palette{};
  // Phases come before spans, each in the order red, green, blue. Entry i takes the wave at (i -
  // first) / span + phase - 1, so phase 0 starts in a trough.
  makeWavePalette(0, 255, 0, 0.5, 0, 20, 20, 10, PaletteTarget{&palette});
  const int entries[] = {0, 20, 40, 60, 80};
  // With span 20, entry 0 is at t = -1, entry 20 at 0 and entry 40 at 1: trough, middle and peak,
  // then the same way back.
  const uint8_t red[] = {1, 32, 63, 32, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(palette[entries[i] * 3], red[i]) << entries[i];
  EXPECT_EQ(palette[10 * 3 + 2], 32);  // blue, span 10: 32 at entry 10
  EXPECT_EQ(palette[20 * 3 + 2], 63);
  EXPECT_EQ(palette[0 * 3 + 1], 16);  // green, half a step ahead: 32 - 31.5 / 2
  // Components are held to 1..63, so that 32 + 31.5 and 32 - 31.5 stay inside whichever way the
  // half is rounded, and no component is 0.
  for (uint8_t c : palette) {
    ASSERT_GE(c, 1);
    ASSERT_LE(c, 63);
  }
}

TEST(WavePalette, StartsAtFirstAndWritesNothingWhenLastIsBelowFirst) {
  Palette palette;
  // 99 lies outside 1..63, so any byte that was written can be told from one left alone.
  palette.fill(99);
  makeWavePalette(100, 120, 0, 0, 0, 20, 20, 20, PaletteTarget{&palette});
  EXPECT_EQ(palette[99 * 3], 99);
  // The wave counts from the first entry, not from entry 0. Counted from 0, entry 100 would be at
  // t = 4 and hold 32 instead of 1.
  EXPECT_EQ(palette[100 * 3], 1);
  // The last entry is inclusive: 120 is written and 121 keeps its filler.
  EXPECT_EQ(palette[120 * 3], 32);
  EXPECT_EQ(palette[121 * 3], 99);

  palette.fill(99);
  makeWavePalette(10, 9, 0, 0, 0, 20, 20, 20, PaletteTarget{&palette});
  EXPECT_TRUE(std::all_of(palette.begin(), palette.end(), [](uint8_t c) { return c == 99; }));
}

// Adds nothing to FrontEndTest; it gives the tests that need the machine a group of their own.
class WaveDacTest : public FrontEndTest {};

TEST_F(WaveDacTest, WritesTheColourTable) {
  makeWavePalette(0, 255, 0, 0, 0, 20, 30, 40, kToDac);
  // The pointer is taken once and read again after setPaletteEntry, so it must show the live
  // table, three bytes to an entry.
  const uint8_t* dac = pc::headless::dac();
  EXPECT_EQ(dac[0], 1);
  EXPECT_EQ(dac[40 * 3], 63);
  EXPECT_EQ(dac[30 * 3 + 1], 32);
  EXPECT_EQ(dac[80 * 3 + 2], 63);
  // 11.75 is a quarter before the zero at t = 12, so the wave is -0.25: 31.5 x -0.25 = -7.875
  // rounds to -8, and 32 - 8 = 24.
  EXPECT_EQ(dac[255 * 3], 24);  // t = 11.75: a quarter of the way up from a trough
  setPaletteEntry(7, 1, 2, 3, kToDac);
  EXPECT_EQ(dac[21], 1);
  EXPECT_EQ(dac[22], 2);
  EXPECT_EQ(dac[23], 3);
}

TEST_F(WaveDacTest, RunDownWipeSpreadsRowOneDownAndKeepsRowZero) {
  // The varied filler makes any pixel the wipe misses stand out. Rows 0 and 1 are then set to
  // different colours, so it shows which of them was spread.
  for (int i = 0; i < kScreenBytes; ++i) display[i] = static_cast<uint8_t>(i * 7 + i / 320);
  for (int x = 0; x < 320; ++x) display[x] = 9;
  for (int x = 0; x < 320; ++x) display[320 + x] = 5;
  const double start = pc::headless::nowMs();
  runDownWipe(3);
  for (int x = 0; x < 320; ++x) ASSERT_EQ(display[x], 9);
  for (int i = 320; i < kScreenBytes; ++i) ASSERT_EQ(display[i], 5) << i;
  // The wipe fills rows 2 to 199, 198 of them, and waits at least the given 3 ms for each.
  EXPECT_GE(pc::headless::nowMs() - start, 198 * 3);
}

TEST_F(WaveDacTest, RunDownWipeCopiesEachColumnsOwnPixelAndHurriesForAWaitingKey) {
  for (int x = 0; x < 320; ++x) display[320 + x] = static_cast<uint8_t>(x);
  // The key must be waiting before the wipe starts. Without it, 198 rows at 50 ms would take 9900
  // ms; with it the whole wipe stays below a single row's delay.
  typeKeys({charKey('a')});
  const double start = pc::headless::nowMs();
  runDownWipe(50);
  EXPECT_LT(pc::headless::nowMs() - start, 50);
  for (int x = 0; x < 320; ++x) EXPECT_EQ(display[199 * 320 + x], static_cast<uint8_t>(x));
  EXPECT_TRUE(pc::keyPressed());  // the key is left waiting
}

TEST_F(WaveDacTest, VerticalLineIncludesBothEndsAndIsEmptyUpsideDown) {
  std::memset(backBuffer, 0, 65536);
  drawVerticalLine(3, 10, 12, 8, backBuffer);
  // With the start below the end nothing is drawn, so the count over the whole screen stays at the
  // three pixels of the first line, rows 10 to 12.
  drawVerticalLine(5, 12, 10, 8, backBuffer);
  EXPECT_EQ(countColour(0, 0, 319, 199, 8, backBuffer), 3);
  EXPECT_EQ(backBuffer[10 * 320 + 3], 8);
  EXPECT_EQ(backBuffer[12 * 320 + 3], 8);
}

}  // namespace
