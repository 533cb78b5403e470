// Screen borders (solid and glass), the ramp palette of the welcome screen and the
// procedural backgrounds of the briefings. Everything works on palette indices: the
// bevel brightens and darkens by index steps, the patterns are offsets to a base colour.
#include "gfxcore/decor.h"

#include <cmath>
#include <cstdlib>

#include "gfxcore/palette.h"
#include "gfxcore/primitives.h"
#include "gfxcore/realmath.h"

namespace {

// The border band: rows 0..4 on top, rows 194..199 at the bottom and, between rows
// 5 and 193, columns 0..4 on the left and 314..319 on the right. Each region is
// walked column by column, in the order top, bottom, left, right.
template <typename PixelStep>
void forEachBandPixel(PixelStep step) {
  struct Region {
    int x1, y1, x2, y2;
  };
  constexpr Region regions[] = {
      {0, 0, 319, 4}, {0, 194, 319, 199}, {0, 5, 4, 193}, {314, 5, 319, 193}};
  for (const Region& r : regions)
    for (int x = r.x1; x <= r.x2; ++x)
      for (int y = r.y1; y <= r.y2; ++y) step(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void addRow(int y, int x1, int x2, int amount, BufferRef buffer) {
  for (int x = x1; x <= x2; ++x)
    addToPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(amount),
               buffer);
}

void addColumn(int x, int y1, int y2, int amount, BufferRef buffer) {
  for (int y = y1; y <= y2; ++y)
    addToPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(amount),
               buffer);
}

// Light outer edge at the top and left, dark at the bottom and right; the inner edge
// the other way round. The lines do not overlap, so every corner pixel gets one step.
void bevel(uint8_t b, BufferRef buffer) {
  addRow(0, 0, 319, b, buffer);
  addColumn(0, 1, 199, b, buffer);
  addRow(4, 4, 314, -b, buffer);
  addColumn(4, 5, 194, -b, buffer);
  addRow(199, 1, 319, -b, buffer);
  addColumn(319, 1, 198, -b, buffer);
  addRow(194, 5, 314, b, buffer);
  addColumn(314, 5, 193, b, buffer);
}

// Ramp value i = 1..16: 3, 7, 11, .., 63.
uint8_t rampValue(int i) { return static_cast<uint8_t>(4 * i - 1); }

}  // namespace

void drawFrame(uint8_t colour, uint8_t bevelAmount, BufferRef buffer) {
  forEachBandPixel([&](int16_t x, int16_t y) { putPixel(x, y, colour, buffer); });
  bevel(bevelAmount, buffer);
}

void drawGlassFrame(uint8_t amount, uint8_t bevelAmount, BufferRef buffer) {
  forEachBandPixel([&](int16_t x, int16_t y) { addToPixel(x, y, amount, buffer); });
  bevel(bevelAmount, buffer);
}

// Kind 5 (the only kind in use): black to blue, blue to cyan, cyan to white over
// entries base + 1 .. base + 48. Entry base keeps its colour; indices wrap at 256.
void setRampPalette(uint8_t kind, uint8_t base) {
  if (kind != 5) return;
  for (int i = 1; i <= 16; ++i) {
    const uint8_t v = rampValue(i);
    writeDacEntry(static_cast<uint8_t>(base + i), 0, 0, v);
    writeDacEntry(static_cast<uint8_t>(base + 16 + i), 0, v, 63);
    writeDacEntry(static_cast<uint8_t>(base + 32 + i), v, 63, 63);
  }
}

// Pattern 1: diamond bands around (160, 100), values 0..3. Pattern 2: rings around
// (160, 100), values 1..7. Other numbers give 0.
uint8_t briefingPattern(int16_t x, int16_t y, uint8_t pattern) {
  if (pattern == 1) return static_cast<uint8_t>((std::abs(100 - y) + std::abs(160 - x)) % 4);
  if (pattern == 2) {
    const double dx = 80.0 - x / 2.0;
    const double dy = 50.0 - y / 2.0;
    return static_cast<uint8_t>(nearest(3.0 * cosine(std::sqrt(dx * dx + dy * dy))) + 4);
  }
  return 0;
}
