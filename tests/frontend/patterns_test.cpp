// Background patterns, triangle waves, wave palettes and the run-down wipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "frontend/patterns.h"
#include "gfxcore/primitives.h"
#include "gfxcore/screen.h"
#include "platform/headless.h"
#include "tests/frontend/frontendfixture.h"

using namespace frontendtest;

namespace {

TEST(BackgroundPattern, ValuesAtTheCentreAndAtTenFive) {
  const int16_t atCentre[9] = {0, 0, 0, 0, 0, 5, 0, 0, 20};
  const int16_t atTenFive[9] = {23, 24, 11, 14, 7, 7, 11, 10, 13};
  for (uint8_t p = 0; p < 9; ++p) {
    EXPECT_EQ(backgroundPattern(p, 0, 0), atCentre[p]) << "pattern " << int(p);
    EXPECT_EQ(backgroundPattern(p, 10, 5), atTenFive[p]) << "pattern " << int(p);
  }
}

TEST(BackgroundPattern, StaysWithinItsRangeOverTheScreen) {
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

// Every pattern against its formula, typed here from the pattern table, over a
// grid across the screen (x -160 .. 159, y -100 .. 99): two sample points alone let
// a changed constant in a pattern pass unseen.
TEST(BackgroundPattern, FollowsItsFormulaAcrossTheScreen) {
  using std::atan, std::sin, std::cos;
  const auto formula = [](int p, double x, double y, int xx, int yy) -> double {
    switch (p) {
      case 0:
        return 10 * atan(4 * sin(x / (2 * sin(y / 20) + 10))) +
               10 * atan(4 * sin(y / (2 * sin(x / 20) + 10)));
      case 1:
        return 10 * atan(5 * sin(x / (5 * sin(y / 10) + 10))) +
               10 * atan(5 * sin(y / (5 * cos(x / 10) + 10)));
      case 2:
        return 10 * sin(y / (5 * cos(x / (5 * sin(y / 25) + 10)) + 10)) +
               10 * sin(x / (5 * sin(y / (5 * cos(x / 25) + 10)) + 10));
      case 3: return 15 * sin(x / (5 * sin(y / 10) + 10) + y / (5 * cos(x / 10) + 10));
      case 4: return 6 * sin(x / (5 * sin(y / 10) + 10)) + 6 * sin(y / (5 * cos(x / 10) + 10));
      case 5: {
        const double a = 5 * cos(x / 10) + 10, b = 5 * sin(y / 10) + 10;
        return 5 * sin(x / b + y / a) + 5 * sin((320 - x) / b + (199 - y) / a);
      }
      case 6:
        return 10 * sin(x / (3 * sin(yy / 15.0) + 10)) + 10 * sin(y / (3 * sin(xx / 15.0) + 10));
      case 7:
        return 10 * sin(x / (4 * atan(5 * sin(y / 20)) + 10)) +
               10 * sin(y / (4 * atan(5 * sin(x / 20)) + 10));
      default: return 20 * cos(x / (5 * sin(y / 10) + 10)) * cos(y / (5 * sin(x / 10) + 10));
    }
  };
  for (uint8_t p = 0; p < 9; ++p) {
    int differing = 0, tried = 0;
    for (int x = -160; x <= 159; x += 7) {
      for (int y = -100; y <= 99; y += 11) {
        // The squares are 16-bit integers before the division.
        const int xx = static_cast<int16_t>(x * x), yy = static_cast<int16_t>(y * y);
        const double v = formula(p, x, y, xx, yy);
        ++tried;
        if (backgroundPattern(p, static_cast<int16_t>(x), static_cast<int16_t>(y)) != nearest(v))
          ++differing;
      }
    }
    EXPECT_EQ(differing, 0) << "pattern " << int(p) << ": " << differing << " of " << tried;
  }
}

TEST(TriangleWave, RisesAndFallsLinearly) {
  struct Case {
    double t, w;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 0}, {-1, -1}, {0.5, 0.5}, {3, -1}, {4, 0}, {2.5, -0.5}};
  for (const Case& c : cases) EXPECT_NEAR(triangleWave(c.t), c.w, 1e-12) << c.t;
  EXPECT_EQ(triangleWave(1), 1.0);
  EXPECT_EQ(triangleWave(-1), -1.0);
}

TEST(ArcSine, EndsAndMiddle) {
  EXPECT_EQ(arcSine(1), std::numbers::pi / 2);
  EXPECT_EQ(arcSine(-1), -std::numbers::pi / 2);
  EXPECT_EQ(arcSine(0), 0);
  EXPECT_NEAR(arcSine(0.5), std::numbers::pi / 6, 1e-15);
}

TEST(WavePalette, ComponentsFollowTheWaveInMemory) {
  Palette palette{};
  makeWavePalette(0, 255, 0, 0.5, 0, 20, 20, 10, PaletteTarget{&palette});
  const int entries[] = {0, 20, 40, 60, 80};
  const uint8_t red[] = {1, 32, 63, 32, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(palette[entries[i] * 3], red[i]) << entries[i];
  EXPECT_EQ(palette[10 * 3 + 2], 32);  // blue, span 10: 32 at entry 10
  EXPECT_EQ(palette[20 * 3 + 2], 63);
  EXPECT_EQ(palette[0 * 3 + 1], 16);  // green, half a step ahead: 32 - 31.5 / 2
  for (uint8_t c : palette) {
    ASSERT_GE(c, 1);
    ASSERT_LE(c, 63);
  }
}

TEST(WavePalette, StartsAtFirstAndWritesNothingWhenLastIsBelowFirst) {
  Palette palette;
  palette.fill(99);
  makeWavePalette(100, 120, 0, 0, 0, 20, 20, 20, PaletteTarget{&palette});
  EXPECT_EQ(palette[99 * 3], 99);
  EXPECT_EQ(palette[100 * 3], 1);
  EXPECT_EQ(palette[120 * 3], 32);
  EXPECT_EQ(palette[121 * 3], 99);

  palette.fill(99);
  makeWavePalette(10, 9, 0, 0, 0, 20, 20, 20, PaletteTarget{&palette});
  EXPECT_TRUE(std::all_of(palette.begin(), palette.end(), [](uint8_t c) { return c == 99; }));
}

class WaveDacTest : public FrontEndTest {};

TEST_F(WaveDacTest, WritesTheColourTable) {
  makeWavePalette(0, 255, 0, 0, 0, 20, 30, 40, kToDac);
  const uint8_t* dac = pc::headless::dac();
  EXPECT_EQ(dac[0], 1);
  EXPECT_EQ(dac[40 * 3], 63);
  EXPECT_EQ(dac[30 * 3 + 1], 32);
  EXPECT_EQ(dac[80 * 3 + 2], 63);
  EXPECT_EQ(dac[255 * 3], 24);  // t = 11.75: a quarter of the way up from a trough
  setPaletteEntry(7, 1, 2, 3, kToDac);
  EXPECT_EQ(dac[21], 1);
  EXPECT_EQ(dac[22], 2);
  EXPECT_EQ(dac[23], 3);
}

TEST_F(WaveDacTest, RunDownWipeSpreadsRowOneDownAndKeepsRowZero) {
  for (int i = 0; i < kScreenBytes; ++i) display[i] = static_cast<uint8_t>(i * 7 + i / 320);
  for (int x = 0; x < 320; ++x) display[x] = 9;
  for (int x = 0; x < 320; ++x) display[320 + x] = 5;
  const double start = pc::headless::nowMs();
  runDownWipe(3);
  for (int x = 0; x < 320; ++x) ASSERT_EQ(display[x], 9);
  for (int i = 320; i < kScreenBytes; ++i) ASSERT_EQ(display[i], 5) << i;
  EXPECT_GE(pc::headless::nowMs() - start, 198 * 3);
}

TEST_F(WaveDacTest, RunDownWipeCopiesEachColumnsOwnPixelAndHurriesForAWaitingKey) {
  for (int x = 0; x < 320; ++x) display[320 + x] = static_cast<uint8_t>(x);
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
  drawVerticalLine(5, 12, 10, 8, backBuffer);
  EXPECT_EQ(countColour(0, 0, 319, 199, 8, backBuffer), 3);
  EXPECT_EQ(backBuffer[10 * 320 + 3], 8);
  EXPECT_EQ(backBuffer[12 * 320 + 3], 8);
}

}  // namespace
