// Drawing primitives: brightness at a point, rectangles and rectangle copies, sprites,
// shaded discs and balls, bit helpers, wobble.
// Rectangles are walked column by column; shapes test every point of their square.
#include "gfxcore/primitives.h"

#include <cmath>
#include <cstdlib>

#include "gfxcore/realmath.h"

namespace {

// Draws rectangles, sprites and shaded round shapes into 8-bit pixel buffers through getPixel and
// putPixel. Loops count in int and narrow coordinates with at only for the pixel call, so a loop
// up to 32767 still ends. The round shapes use the distance from the centre to choose their
// points, and the cone and balls turn a rounded distance into a shade. The bit helpers at the end
// take their masks from power.
int16_t at(int v) { return static_cast<int16_t>(v); }
uint8_t wrap(int v) { return static_cast<uint8_t>(v); }

// Distances are squared in wider arithmetic than 16 bits; for every radius the
// callers use (at most 127) the result is the same.
double distance(int i, int j) { return std::sqrt(static_cast<double>(i * i + j * j)); }

}  // namespace

int32_t nearest(double v) { return static_cast<int32_t>(std::round(v)); }

void addToPixel(int16_t x, int16_t y, int16_t amount, BufferRef buffer) {
  // The sum is held in int so that it can be clamped before narrowing: 250 + 10 gives 255, where
  // wrap alone would give 4.
  int v = getPixel(x, y, buffer) + amount;
  if (v < 0) v = 0;
  if (v > 255) v = 255;
  putPixel(x, y, wrap(v), buffer);
}

void fillRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, BufferRef buffer) {
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y) putPixel(at(x), at(y), colour, buffer);
}

void showRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, BufferRef source) {
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y) putPixel(at(x), at(y), getPixel(at(x), at(y), source), display);
}

void blitAdd(int16_t destX, int16_t destY, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
             uint8_t add, BufferRef source, BufferRef destination) {
  // No temporary copy is taken: within one buffer, a move right or down onto an overlapping
  // rectangle reads pixels already overwritten.
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y)
      putPixel(at(destX + x - x1), at(destY + y - y1), wrap(getPixel(at(x), at(y), source) + add),
               destination);
}

void blitMasked(int16_t destX, int16_t destY, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                uint8_t add, BufferRef source, BufferRef destination) {
  for (int x = x1; x <= x2; ++x) {
    for (int y = y1; y <= y2; ++y) {
      const uint8_t s = getPixel(at(x), at(y), source);
      // The test is on the source pixel, not the sum, so a clear pixel stays 0 whatever add is,
      // while 250 with add 10 wraps to 4.
      putPixel(at(destX + x - x1), at(destY + y - y1), s != 0 ? wrap(s + add) : uint8_t{0},
               destination);
    }
  }
}

void drawSpriteOnDisplay(int16_t destX, int16_t destY, int16_t x1, int16_t y1, int16_t x2,
                         int16_t y2, uint8_t add, BufferRef source) {
  for (int x = x1; x <= x2; ++x) {
    for (int y = y1; y <= y2; ++y) {
      // (u, v) is the place on the display and also where source is read for the background, which
      // is shown without add.
      const int16_t u = at(destX + x - x1);
      const int16_t v = at(destY + y - y1);
      const uint8_t s = getPixel(at(x), at(y), source);
      // Where the sprite is clear, the background kept at the same place shows through.
      putPixel(u, v, s != 0 ? wrap(s + add) : getPixel(u, v, source), display);
    }
  }
}

void drawCone(int16_t cx, int16_t cy, int16_t r, uint8_t base, BufferRef buffer) {
  for (int i = -r; i <= r; ++i) {
    for (int j = -r; j <= r; ++j) {
      // With r = 3, the point (2, 1) is 2.24 away, so t = nearest(0.76) = 1 and it is drawn; (2,
      // 2) is 2.83 away, t is 0 and the pixel is left alone.
      const int32_t t = nearest(r - distance(i, j));
      if (t > 0) putPixel(at(cx + i), at(cy + j), wrap(base + t), buffer);
    }
  }
}

void lightDisc(int16_t cx, int16_t cy, int16_t r, int16_t amount, BufferRef buffer) {
  for (int i = -r; i <= r; ++i)
    for (int j = -r; j <= r; ++j)
      if (r - distance(i, j) > 0) addToPixel(at(cx + i), at(cy + j), amount, buffer);
}

void drawBall(int16_t cx, int16_t cy, int16_t ox, int16_t oy, int16_t r, uint8_t base,
              BufferRef buffer) {
  for (int i = -r; i <= r; ++i) {
    for (int j = -r; j <= r; ++j) {
      if (nearest(r - distance(i, j)) <= 0) continue;
      // The offset moves the brightest point to i = -ox, j = -oy. With r = 10, ox = 5, oy = 0, the
      // point (-5, 0) gets base + 10 and (9, 0), 14 from the highlight, gets base - 4.
      putPixel(at(cx + i), at(cy + j), wrap(base + nearest(r - distance(i + ox, j + oy))), buffer);
    }
  }
}

void drawBallFull(int16_t cx, int16_t cy, int16_t ox, int16_t oy, int16_t r, uint8_t base,
                  BufferRef buffer) {
  for (int i = -r; i <= r; ++i) {
    for (int j = -r; j <= r; ++j) {
      // The unrounded test keeps more of the rim: with r = 10, (7, 7) is 9.90 away and is drawn
      // here, while drawBall rounds 0.10 to 0 and skips it.
      if (r - distance(i, j) <= 0) continue;
      putPixel(at(cx + i), at(cy + j), wrap(base + nearest(r - distance(i + ox, j + oy))), buffer);
    }
  }
}

void drawBallRinged(int16_t cx, int16_t cy, int16_t ox, int16_t oy, int16_t r, uint8_t base,
                    BufferRef buffer) {
  for (int i = -r; i <= r; ++i) {
    for (int j = -r; j <= r; ++j) {
      if (r - distance(i, j) <= 0) continue;
      // With r = 10, ox = 5, oy = 0, the shade falls to 0 at (5, 0) and is back up to 4 at (9, 0).
      const int32_t shade = std::abs(nearest(r - distance(i + ox, j + oy)));
      putPixel(at(cx + i), at(cy + j), wrap(base + shade), buffer);
    }
  }
}

uint16_t wobble(uint16_t a, uint16_t b) {
  const double c = cosine(static_cast<double>(b));
  const double s = sine(b * c);
  // As s lies in -1..1, the result swings around a / 2: for a = 100, s = -1 gives 0, s = 0 gives
  // 50 and s = 1 gives 100.
  return static_cast<uint16_t>(nearest(a / 2.0 + a * s / 2.0));
}

uint16_t power(uint8_t base, uint8_t exponent) {
  uint16_t result = 1;
  // Narrowing on every round keeps the product within int; once it reaches 0, as 2 does at
  // exponent 16, it stays 0.
  for (int i = 0; i < exponent; ++i) result = static_cast<uint16_t>(result * base);
  return result;
}

// OR leaves value unchanged exactly when the mask adds nothing new: for bit 3, 12 | 8 is 12
// (true), but 4 | 8 is 12 (false).
bool testBit(uint8_t value, uint8_t bit) { return (value | power(2, bit)) == value; }

uint8_t setBit(uint8_t value, uint8_t bit) { return static_cast<uint8_t>(value | power(2, bit)); }

uint8_t toggleBit(uint8_t value, uint8_t bit) {
  return static_cast<uint8_t>(value ^ power(2, bit));
}
