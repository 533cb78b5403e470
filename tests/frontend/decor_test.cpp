// Screen borders, the ramp palette and the briefing patterns.
#include <gtest/gtest.h>

#include <cstring>

#include "gfxcore/decor.h"
#include "gfxcore/palette.h"
#include "gfxcore/screen.h"
#include "platform/headless.h"
#include "tests/frontend/frontendfixture.h"

using namespace frontendtest;

namespace {

// Checks the frame, palette and pattern routines by reading back what they leave in backBuffer, in
// the headless machine's palette, or as a return value. The frame tests fill all 65536 buffer
// bytes with a known value, draw, then compare pixels at y * 320 + x; this predicate tells them
// which pixels belong to the border. The palette tests read three bytes per entry, and the pattern
// test calls a plain function, so it needs no fixture.
bool inBand(int x, int y) { return y <= 4 || y >= 194 || x <= 4 || x >= 314; }

class DecorTest : public FrontEndTest {};

TEST_F(DecorTest, GlassFrameOnBlackGivesBandLightAndDarkLines) {
  std::memset(backBuffer, 0, 65536);
  drawGlassFrame(20, 3, backBuffer);
  struct Case {
    int x, y;
    uint8_t v;
  };
  // Over zeros the band reads 20, a light edge 20 + 3 = 23 and a dark one 20 - 3 = 17. The outer
  // edge is light at top and left, the inner edge the reverse. The mixed corners settle who wins:
  // light at (319, 0), dark at (314, 4).
  const Case cases[] = {{0, 0, 23},     {319, 0, 23},   {0, 199, 23},
                        {0, 100, 23},   {160, 0, 23},                    // outer light
                        {319, 199, 17}, {160, 199, 17}, {319, 100, 17},  // outer dark
                        {4, 4, 17},     {314, 4, 17},   {4, 194, 17},
                        {160, 4, 17},   {4, 100, 17},  // inner dark
                        {314, 194, 23}, {5, 194, 23},   {314, 5, 23},
                        {160, 194, 23}, {314, 100, 23},  // inner light
                        {2, 2, 20},     {1, 100, 20},   {317, 100, 20},
                        {160, 197, 20}, {160, 2, 20},                    // band
                        {5, 5, 0},      {313, 193, 0},  {160, 100, 0}};  // inside
  for (const Case& c : cases) EXPECT_EQ(backBuffer[c.y * 320 + c.x], c.v) << c.x << "," << c.y;

  int band = 0;
  for (int x = 0; x < 320; ++x)
    for (int y = 0; y < 200; ++y) {
      const uint8_t v = backBuffer[y * 320 + x];
      if (inBand(x, y)) {
        ++band;
        EXPECT_TRUE(v == 17 || v == 20 || v == 23) << x << "," << y;
      } else {
        ASSERT_EQ(v, 0) << x << "," << y;
      }
    }
  // The inside spans x 5 .. 313 and y 5 .. 193, so 64000 - 309 * 189 = 5599 pixels remain.
  EXPECT_EQ(band, 5599);
}

TEST_F(DecorTest, GlassFrameClampsAtWhite) {
  std::memset(backBuffer, 250, 65536);
  drawGlassFrame(20, 4, backBuffer);
  EXPECT_EQ(backBuffer[0], 255);                // 250 + 20 clamps, + 4 stays
  // Order matters here: clamping only after the bevel would give 266, hence 255, instead of 251.
  EXPECT_EQ(backBuffer[199 * 320 + 319], 251);  // clamped to 255, then - 4
  EXPECT_EQ(backBuffer[100 * 320 + 100], 250);
}

TEST_F(DecorTest, FrameWithoutBevelIsFlatAndLeavesTheInsideAlone) {
  // A nonzero fill tells painting from adding: a glass band would read 77 + 20 = 97.
  std::memset(backBuffer, 77, 65536);
  drawFrame(20, 0, backBuffer);
  for (int x = 0; x < 320; ++x)
    for (int y = 0; y < 200; ++y)
      ASSERT_EQ(backBuffer[y * 320 + x], inBand(x, y) ? 20 : 77) << x << "," << y;
  EXPECT_EQ(backBuffer[64000], 77);  // nothing past the picture
}

TEST_F(DecorTest, FrameWithBevelShadesItsEdges) {
  std::memset(backBuffer, 0, 65536);
  drawFrame(20, 3, backBuffer);
  EXPECT_EQ(backBuffer[0], 23);
  EXPECT_EQ(backBuffer[199 * 320 + 319], 17);
  EXPECT_EQ(backBuffer[194 * 320 + 314], 23);
  EXPECT_EQ(backBuffer[4 * 320 + 314], 17);
  EXPECT_EQ(backBuffer[50 * 320 + 2], 20);
  EXPECT_EQ(backBuffer[50 * 320 + 50], 0);
}

TEST_F(DecorTest, RampPaletteWritesThreeRampsAboveItsBase) {
  // Sentinels on both sides of the 48 written entries, 113 .. 160; both must survive.
  writeDacEntry(112, 9, 8, 7);
  writeDacEntry(161, 1, 2, 3);
  setRampPalette(5, 112);
  struct Case {
    int entry;
    uint8_t r, g, b;
  };
  // Blue, green and red rise in turn, 16 entries each, with fractions dropped: step 8 of 16 gives
  // 63 * 8 / 16 = 31.
  const Case cases[] = {{112, 9, 8, 7},   {113, 0, 0, 3},    {120, 0, 0, 31},
                        {128, 0, 0, 63},  {129, 0, 3, 63},   {144, 0, 63, 63},
                        {145, 3, 63, 63}, {160, 63, 63, 63}, {161, 1, 2, 3}};
  const uint8_t* dac = pc::headless::dac();
  for (const Case& c : cases) {
    EXPECT_EQ(dac[c.entry * 3], c.r) << c.entry;
    EXPECT_EQ(dac[c.entry * 3 + 1], c.g) << c.entry;
    EXPECT_EQ(dac[c.entry * 3 + 2], c.b) << c.entry;
  }
}

TEST_F(DecorTest, RampPaletteIndicesWrapAtTheTop) {
  setRampPalette(5, 240);
  const uint8_t* dac = pc::headless::dac();
  struct Case {
    int entry;
    uint8_t r, g, b;
  };
  // Entry numbers wrap at 256: step 16 lands on 240 + 16 = 256, entry 0, and the last, step 48, on
  // 32.
  const Case cases[] = {{241, 0, 0, 3},  {0, 0, 0, 63},   {1, 0, 3, 63},
                        {16, 0, 63, 63}, {17, 3, 63, 63}, {32, 63, 63, 63}};
  for (const Case& c : cases) {
    EXPECT_EQ(dac[c.entry * 3], c.r) << c.entry;
    EXPECT_EQ(dac[c.entry * 3 + 1], c.g) << c.entry;
    EXPECT_EQ(dac[c.entry * 3 + 2], c.b) << c.entry;
  }
}

TEST(BriefingPattern, DiamondsAndRings) {
  struct Case {
    int16_t x, y;
    uint8_t pattern, value;
  };
  const Case cases[] = {{160, 100, 1, 0}, {161, 100, 1, 1}, {162, 101, 1, 3}, {164, 100, 1, 0},
                        {0, 0, 1, 0},     {160, 100, 2, 7}, {164, 100, 2, 3}, {160, 110, 2, 5},
                        {0, 0, 2, 7},     {160, 100, 3, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(briefingPattern(c.x, c.y, c.pattern), c.value)
        << "pattern " << int(c.pattern) << " at " << c.x << "," << c.y;
  // Sweeps the screen in coordinates counted from 1; pattern 2 must never yield 0 here, while
  // pattern 1 may.
  for (int16_t x = 1; x <= 320; ++x)
    for (int16_t y = 1; y <= 200; ++y) {
      const uint8_t v = briefingPattern(x, y, 2);
      ASSERT_GE(v, 1);
      ASSERT_LE(v, 7);
      ASSERT_LE(briefingPattern(x, y, 1), 3);
    }
}

}  // namespace
