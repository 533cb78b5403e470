// Drawing primitives, shaded shapes and the integer helpers.
#include "gfxcore/primitives.h"

#include <cstring>

#include "gfxcore/filenames.h"
#include "gfxcore/typeahead.h"
#include "machine.h"
#include "platform/pc.h"

namespace {

using Primitives = MachineTest;

// Pins down the integer helpers first and then the drawing routines built on bytes and pixels,
// mostly by hand-worked values at the edges of their ranges. The drawing tests prepare a back
// buffer or the display, call one routine and read single pixels or count the lit ones, so that
// both a wrong value and a stray write are caught. Two kinds of byte arithmetic appear side by
// side: some routines clamp to 0..255 and others wrap modulo 256, and callers depend on which one
// they get.
TEST(Nearest, HalvesGoAwayFromZero) {
  EXPECT_EQ(nearest(2.5), 3);
  // Tells this rounding from floor(x + 0.5) and from rounding to even, which both give -2.
  EXPECT_EQ(nearest(-2.5), -3);
  EXPECT_EQ(nearest(2.4999), 2);
  EXPECT_EQ(nearest(-0.4), 0);
  EXPECT_EQ(nearest(96.0), 96);
}

TEST(IntegerHelpers, PowerAndBits) {
  struct PowerCase {
    uint8_t base, exponent;
    uint16_t expected;
  };
  // The result is kept to 16 bits: 2^15 still fits, 2^16 = 65536 becomes 0, and 255^2 = 65025
  // fits. An exponent of 0 gives 1 even for base 0.
  for (const PowerCase& c :
       {PowerCase{2, 0, 1}, PowerCase{2, 7, 128}, PowerCase{2, 15, 32768}, PowerCase{2, 16, 0},
        PowerCase{3, 3, 27}, PowerCase{255, 2, 65025}, PowerCase{0, 0, 1}})
    EXPECT_EQ(power(c.base, c.exponent), c.expected) << int(c.base) << "^" << int(c.exponent);

  // 132 is 128 + 4, so just bits 7 and 2 are set.
  EXPECT_TRUE(testBit(132, 2));
  EXPECT_TRUE(testBit(132, 7));
  EXPECT_FALSE(testBit(132, 3));
  EXPECT_FALSE(testBit(255, 8)) << "no bit 8 in a byte";
  EXPECT_EQ(setBit(0, 7), 128);
  EXPECT_EQ(setBit(132, 2), 132);
  // A bit number past 7 leaves the byte as it was.
  EXPECT_EQ(setBit(132, 8), 132);
  EXPECT_EQ(toggleBit(132, 2), 128);
  EXPECT_EQ(toggleBit(128, 2), 132);
}

TEST(IntegerHelpers, NumberedNames) {
  EXPECT_EQ(numberedName("zor1.", 7), "zor1.7");
  EXPECT_EQ(numberedName("zor1.", 120), "zor1.120");
  EXPECT_EQ(numberedName("zorlev.", 0), "zorlev.0");
  EXPECT_EQ(numberedName("", 255), "255");
  // Names are cut at 255 characters: 254 letters leave room for the first digit of 120 only.
  EXPECT_EQ(numberedName(std::string(254, 'p'), 120), std::string(254, 'p') + "1");
}

TEST(IntegerHelpers, WobbleStaysWithinItsAmplitude) {
  EXPECT_EQ(wobble(3, 0), 2);  // nearest(1.5)
  EXPECT_EQ(wobble(3, 2), 0);
  EXPECT_EQ(wobble(100, 1), 76);
  for (uint32_t b = 0; b < 64000; ++b) {
    const uint16_t w = wobble(3, static_cast<uint16_t>(b));
    // The result is unsigned, so a value that slipped below 0 would show up as a huge number and
    // fail this same check.
    ASSERT_LE(w, 3) << b;
  }
}

TEST_F(Primitives, PixelAndRectangleOperations) {
  BufferRef buffer = clearedBackBuffer();
  struct AddCase {
    uint8_t start;
    int16_t amount;
    uint8_t expected;
  };
  // The amount is a signed 16-bit number, so it can darken, and it can exceed a byte: 0 + 300
  // clamps to 255.
  for (const AddCase& c :
       {AddCase{250, 10, 255}, AddCase{3, -5, 0}, AddCase{100, -30, 70}, AddCase{0, 300, 255}}) {
    putPixel(7, 7, c.start, buffer);
    addToPixel(7, 7, c.amount, buffer);
    EXPECT_EQ(getPixel(7, 7, buffer), c.expected) << int(c.start) << " + " << c.amount;
  }

  fillScreen(0, buffer);
  // Both corners belong to the rectangle, so equal corners fill one pixel.
  fillRect(5, 5, 5, 5, 9, buffer);
  EXPECT_EQ(countNonZero(buffer), 1);
  EXPECT_EQ(getPixel(5, 5, buffer), 9);
  // A second corner before the first makes the rectangle empty, here in x and in the next call in
  // y. The count stays at 1.
  fillRect(10, 10, 9, 20, 9, buffer);
  fillRect(10, 10, 20, 9, 9, buffer);
  EXPECT_EQ(countNonZero(buffer), 1);
  fillRect(10, 20, 12, 23, 4, buffer);
  EXPECT_EQ(countNonZero(buffer), 1 + 3 * 4);
  EXPECT_EQ(getPixel(12, 23, buffer), 4);

  fillScreen(0, display);
  // One column narrower than the filled block, so column 12 is lit in the buffer but must stay
  // dark on the display.
  showRect(10, 20, 11, 23, buffer);
  EXPECT_EQ(countNonZero(display), 2 * 4);
  EXPECT_EQ(getPixel(11, 23, display), 4);
  EXPECT_EQ(getPixel(12, 23, display), 0);
}

TEST_F(Primitives, RectangleCopies) {
  BufferRef buffer = clearedBackBuffer();
  putPixel(0, 0, 250, buffer);
  putPixel(1, 0, 0, buffer);
  putPixel(0, 1, 17, buffer);
  // The source corners are inclusive, so 2 x 2 pixels are copied. The sum wraps, 260 - 256 = 4,
  // unlike the clamping in addToPixel.
  blitAdd(100, 50, 0, 0, 1, 1, 10, buffer, display);
  EXPECT_EQ(getPixel(100, 50, display), 4) << "250 + 10 wraps";
  EXPECT_EQ(getPixel(101, 50, display), 10) << "blitAdd offsets zeros too";
  EXPECT_EQ(getPixel(100, 51, display), 27);

  // A background of 99 tells a pixel that was written as 0 from one that was skipped.
  fillScreen(99, display);
  blitMasked(200, 60, 0, 0, 1, 1, 10, buffer, display);
  EXPECT_EQ(getPixel(200, 60, display), 4);
  EXPECT_EQ(getPixel(201, 60, display), 0) << "a clear source pixel writes 0, not the offset";
  EXPECT_EQ(getPixel(200, 61, display), 27);
  EXPECT_EQ(getPixel(202, 60, display), 99);
}

TEST_F(Primitives, SpriteShowsTheBackgroundAtItsDestination) {
  BufferRef buffer = clearedBackBuffer();
  // The sprite in the strip at (0, 0)..(1, 0); the background kept at (100, 50).
  putPixel(0, 0, 0, buffer);
  putPixel(1, 0, 5, buffer);
  putPixel(100, 50, 77, buffer);
  putPixel(101, 50, 78, buffer);
  // A display full of 1 shows which pixels the sprite left alone.
  fillScreen(1, display);
  // Source pixel 0 is clear, so the display gets the buffer's pixel at the destination, 77. Source
  // pixel 5 is drawn as 5 + 3 = 8 and hides the 78.
  drawSpriteOnDisplay(100, 50, 0, 0, 1, 0, 3, buffer);
  EXPECT_EQ(getPixel(100, 50, display), 77) << "background at the destination position";
  EXPECT_EQ(getPixel(101, 50, display), 8);
  EXPECT_EQ(getPixel(102, 50, display), 1);
  EXPECT_EQ(getPixel(0, 0, display), 1);
  EXPECT_EQ(getPixel(1, 0, buffer), 5) << "the source is not changed";
}

TEST_F(Primitives, SmallDiscs) {
  BufferRef buffer = clearedBackBuffer();
  drawCone(50, 50, 0, 100, buffer);
  EXPECT_EQ(countNonZero(buffer), 0);
  drawCone(50, 50, -3, 100, buffer);
  EXPECT_EQ(countNonZero(buffer), 0);
  // With radius 1 the centre has height 1 and gets 100 + 1; the next pixels, at distance 1, have
  // height 0 and are not drawn.
  drawCone(50, 50, 1, 100, buffer);
  EXPECT_EQ(countNonZero(buffer), 1);
  EXPECT_EQ(getPixel(50, 50, buffer), 101);

  fillScreen(10, buffer);
  // A pixel is lit when its distance is strictly less than the radius, so radius 1 reaches the
  // centre alone.
  lightDisc(50, 50, 1, 5, buffer);
  EXPECT_EQ(getPixel(50, 50, buffer), 15);
  EXPECT_EQ(getPixel(51, 50, buffer), 10);
  EXPECT_EQ(getPixel(49, 49, buffer), 10);
  // A negative amount darkens: the centre's 15 - 20 stops at 0 instead of wrapping.
  lightDisc(50, 50, 3, -20, buffer);
  EXPECT_EQ(getPixel(50, 50, buffer), 0) << "clamped";
  EXPECT_EQ(getPixel(52, 52, buffer), 0) << "2.83 < 3 lies inside";
  EXPECT_EQ(getPixel(53, 50, buffer), 10) << "on the circle lies outside";
}

TEST_F(Primitives, ConeColoursRiseFromRimToCentre) {
  BufferRef buffer = clearedBackBuffer();
  // The colour is base + nearest(radius - distance), drawn where the rounded height is above 0. At
  // (104, 100) that is 20 + (5 - 4) = 21.
  drawCone(100, 100, 5, 20, buffer);
  EXPECT_EQ(getPixel(100, 100, buffer), 25);
  EXPECT_EQ(getPixel(104, 100, buffer), 21);
  EXPECT_EQ(getPixel(105, 100, buffer), 0);
  EXPECT_EQ(getPixel(103, 103, buffer), 21) << "nearest(5 - 4.24)";
  EXPECT_EQ(getPixel(104, 103, buffer), 0) << "nearest(5 - 5)";
  drawCone(10, 10, 3, 254, buffer);
  EXPECT_EQ(getPixel(10, 10, buffer), 1) << "254 + 3 wraps";
}

TEST_F(Primitives, BallsAgainstTheCone) {
  BufferRef cone = clearedBackBuffer();
  drawCone(100, 100, 6, 40, cone);
  fillScreen(0, display);
  drawBall(100, 100, 0, 0, 6, 40, display);
  // Compares the whole screen, so a single pixel more or less at the rim fails as well.
  EXPECT_EQ(std::memcmp(cone, display, kScreenBytes), 0) << "drawBall with no offset is the cone";

  // The full ball takes the outer ring between r - 0.5 and r as well.
  fillScreen(0, display);
  // At (102, 102) the rounded height is 0, so the full ball writes the bare base colour 40 where
  // drawBall leaves the pixel alone.
  drawBallFull(100, 100, 0, 0, 3, 40, display);
  EXPECT_EQ(getPixel(102, 102, display), 40) << "3 - 2.83 rounds to 0 but lies inside";
  fillScreen(0, display);
  drawBall(100, 100, 0, 0, 3, 40, display);
  EXPECT_EQ(getPixel(102, 102, display), 0);

  // An offset highlight: the far side falls below base and wraps; the ringed ball
  // rises again instead.
  struct Case {
    void (*draw)(int16_t, int16_t, int16_t, int16_t, int16_t, uint8_t, BufferRef);
    uint8_t farSide, highlight;
  };
  // Base 0 shows the height directly. The far pixel has 3 - 5 = -2, stored as 254 by the first
  // two, while the ringed ball uses its size, 2. The near pixel has 3 - 1 = 2 in all three.
  for (const Case& c :
       {Case{drawBall, 254, 2}, Case{drawBallFull, 254, 2}, Case{drawBallRinged, 2, 2}}) {
    fillScreen(0, display);
    // The offset of 3 is subtracted from the centre, so the highlight lies at (97, 100). Both
    // pixels checked are 2 from the centre and thus inside the ball.
    c.draw(100, 100, 3, 0, 3, 0, display);
    EXPECT_EQ(getPixel(102, 100, display), c.farSide);   // distance from (97, 100) is 5
    EXPECT_EQ(getPixel(98, 100, display), c.highlight);  // distance 1 from (97, 100)
  }
}

TEST_F(Primitives, FlushKeyboardDropsTypedAheadKeys) {
  pc::headless::typeKey('a');
  // Two keys are queued so that a flush taking out just one would leave the other behind.
  pc::headless::typeKey('b');
  ASSERT_TRUE(pc::keyPressed());
  flushKeyboard();
  EXPECT_FALSE(pc::keyPressed());
}

}  // namespace
