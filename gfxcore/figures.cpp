// Cartoon worms: a column of shaded balls on a sine wiggle, the head ball on top
// with two eyes, their pupils and a dark mouth band. All sizes of the head derive
// from the ball radius, so the mouth is the same band the typed text flashes.
#include "gfxcore/figures.h"

#include "gfxcore/picture.h"
#include "gfxcore/primitives.h"
#include "gfxcore/realmath.h"

namespace {

enum class BallStyle { Ringed, Full, Cone, Shadow };

// Highlight offset of the balls: 5r / 16 to the nearest integer, an exact half
// going down (r 8 gives 2, r 24 gives 7).
// A negative radius draws no ball, so its offset does not matter.
int16_t highlightOffset(int16_t r) {
  if (r < 0) return 0;
  return static_cast<int16_t>((5 * r + 7) / 16);
}

// Sideways shift of ball i. A period of 0 has no wiggle rather than a division by 0.
int16_t wiggle(int16_t i, int16_t period, int16_t amplitude) {
  if (period == 0) return 0;
  return static_cast<int16_t>(nearest(amplitude * sine(100.0 * i / period)));
}

// Radii above 127 overflow the 16-bit squared distances of the shapes; such a
// figure is not drawn at all.
bool drawable(int16_t r) { return r <= 127; }

void drawColumn(int16_t x, int16_t y, int16_t r, int16_t n, int16_t period, int16_t amplitude,
                BallStyle style, int16_t step, uint8_t bodyColour, int16_t amount,
                BufferRef buffer) {
  const int16_t h = highlightOffset(r);
  for (int16_t i = 0; i < n; ++i) {
    const auto cx = static_cast<int16_t>(x + wiggle(i, period, amplitude));
    const auto cy = static_cast<int16_t>(y + i * step);
    switch (style) {
      case BallStyle::Ringed: drawBallRinged(cx, cy, h, h, r, bodyColour, buffer); break;
      case BallStyle::Full: drawBallFull(cx, cy, h, h, r, bodyColour, buffer); break;
      case BallStyle::Cone: drawCone(cx, cy, r, bodyColour, buffer); break;
      case BallStyle::Shadow: lightDisc(cx, cy, r, amount, buffer); break;
    }
  }
}

// Eyes, pupils and mouth of a head ball centred at (x, y).
void drawHead(int16_t x, int16_t y, int16_t r, uint8_t bodyColour, uint8_t eyeColour,
              BufferRef buffer) {
  const auto ex = static_cast<int16_t>(nearest(r / 2.5));
  const auto ey = static_cast<int16_t>(nearest(r / 3.0));
  const auto er = static_cast<int16_t>(nearest(r / 4.0));
  const int32_t mouthRows = nearest(3 * r / 16.0);
  const int32_t mouthHalf = nearest(r / 1.5);
  const int32_t mouthDrop = nearest(r / 3.0);
  const auto eyeY = static_cast<int16_t>(y - ey);
  const auto leftEye = static_cast<int16_t>(x - ex);
  const auto rightEye = static_cast<int16_t>(x + ex);
  drawCone(leftEye, eyeY, er, eyeColour, buffer);
  drawCone(rightEye, eyeY, er, eyeColour, buffer);
  putPixel(leftEye, eyeY, 90, buffer);
  putPixel(rightEye, eyeY, 90, buffer);
  const auto darken = static_cast<uint8_t>(bodyColour - 2);
  for (int32_t j = 0; j <= mouthRows; ++j) {
    const auto row = static_cast<int16_t>(y + mouthDrop + j);
    for (int32_t u = x - mouthHalf + j; u <= x + mouthHalf - j; ++u) {
      subtractSaturated(static_cast<int16_t>(u), row, darken, buffer, buffer);
    }
  }
}

void drawHeadedWorm(int16_t x, int16_t y, int16_t r, int16_t n, int16_t period, int16_t amplitude,
                    BallStyle style, int16_t step, uint8_t bodyColour, uint8_t eyeColour,
                    BufferRef buffer) {
  if (!drawable(r)) return;
  // With no balls the head's eyes, pupils and mouth are still drawn.
  drawColumn(x, y, r, n, period, amplitude, style, step, bodyColour, 0, buffer);
  drawHead(x, y, r, bodyColour, eyeColour, buffer);
}

}  // namespace

void drawWormRinged(int16_t x, int16_t y, int16_t r, int16_t n, int16_t period, int16_t amplitude,
                    uint8_t bodyColour, uint8_t eyeColour, BufferRef buffer) {
  drawHeadedWorm(x, y, r, n, period, amplitude, BallStyle::Ringed, static_cast<int16_t>(2 * r - 2),
                 bodyColour, eyeColour, buffer);
}

void drawWormRound(int16_t x, int16_t y, int16_t r, int16_t n, int16_t period, int16_t amplitude,
                   uint8_t bodyColour, uint8_t eyeColour, BufferRef buffer) {
  drawHeadedWorm(x, y, r, n, period, amplitude, BallStyle::Full, static_cast<int16_t>(2 * r - 1),
                 bodyColour, eyeColour, buffer);
}

void drawWormCone(int16_t x, int16_t y, int16_t r, int16_t n, int16_t period, int16_t amplitude,
                  uint8_t bodyColour, uint8_t eyeColour, BufferRef buffer) {
  drawHeadedWorm(x, y, r, n, period, amplitude, BallStyle::Cone, static_cast<int16_t>(2 * r - 3),
                 bodyColour, eyeColour, buffer);
}

void drawWormBody(int16_t x, int16_t y, int16_t r, int16_t n, int16_t period, int16_t amplitude,
                  uint8_t bodyColour, BufferRef buffer) {
  if (!drawable(r)) return;
  drawColumn(x, y, r, n, period, amplitude, BallStyle::Ringed, static_cast<int16_t>(2 * r - 2),
             bodyColour, 0, buffer);
}

void drawWormShadow(int16_t x, int16_t y, int16_t r, int16_t n, int16_t period, int16_t amplitude,
                    int16_t amount, BufferRef buffer) {
  if (!drawable(r)) return;
  drawColumn(x, y, r, n, period, amplitude, BallStyle::Shadow, static_cast<int16_t>(2 * r - 1), 0,
             amount, buffer);
}
