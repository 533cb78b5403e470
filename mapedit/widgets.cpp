// Panels drawn pixel by pixel; every tone is a byte and wraps.
#include "mapedit/widgets.h"

#include <utility>

namespace {

// The sum is worked out in int and then cut to a byte: colour 250 with shade 4 and 2 steps gives
// 258, stored as 2.
uint8_t tone(uint8_t colour, int16_t shade, int steps) {
  return static_cast<uint8_t>(colour + steps * shade);
}

void thinBevel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t shade, uint8_t c,
               BufferRef t) {
  // The counter is an int because an int16_t could never pass an x2 of 32767.
  for (int x = x1; x <= x2; ++x) {
    putPixel(static_cast<int16_t>(x), y2, c, t);
    putPixel(static_cast<int16_t>(x), y1, tone(c, shade, 2), t);
  }
  // The columns come after the rows and so decide the corners: bottom left ends at two steps, top
  // right at the plain colour.
  for (int y = y1; y <= y2; ++y) {
    putPixel(x1, static_cast<int16_t>(y), tone(c, shade, 2), t);
    putPixel(x2, static_cast<int16_t>(y), c, t);
  }
  for (int x = x1 + 1; x < x2; ++x)
    for (int y = y1 + 1; y < y2; ++y)
      putPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), tone(c, shade, 1), t);
}

void doubleBevel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t shade, uint8_t c,
                 BufferRef t) {
  // Both loops below skip the outer corners, so these are set here, the left pair light and the
  // right pair dark.
  putPixel(x1, y2, tone(c, shade, 2), t);
  putPixel(x1, y1, tone(c, shade, 2), t);
  putPixel(x2, y1, c, t);
  putPixel(x2, y2, c, t);
  for (int xi = x1 + 1; xi <= x2 - 1; ++xi) {
    const auto x = static_cast<int16_t>(xi);
    putPixel(x, y2, c, t);
    putPixel(x, y1, tone(c, shade, 2), t);
    putPixel(x, static_cast<int16_t>(y2 - 1), tone(c, shade, 1), t);
    putPixel(x, static_cast<int16_t>(y1 + 1), tone(c, shade, 3), t);
  }
  // Run after the rows, this loop settles the inner ring's corners too: bottom left goes from one
  // step to three, top right from three to one.
  for (int yi = y1 + 1; yi <= y2 - 1; ++yi) {
    const auto y = static_cast<int16_t>(yi);
    putPixel(x1, y, tone(c, shade, 2), t);
    putPixel(x2, y, c, t);
    putPixel(static_cast<int16_t>(x1 + 1), y, tone(c, shade, 3), t);
    putPixel(static_cast<int16_t>(x2 - 1), y, tone(c, shade, 1), t);
  }
  // The fill's two steps lie midway between the inner ring's three at top and left and one at
  // bottom and right.
  for (int x = x1 + 2; x <= x2 - 2; ++x)
    for (int y = y1 + 2; y <= y2 - 2; ++y)
      putPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), tone(c, shade, 2), t);
}

void bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t shade, uint8_t c, BufferRef t) {
  for (int xi = x1; xi <= x2; ++xi) {
    const auto x = static_cast<int16_t>(xi);
    putPixel(x, y1, c, t);
    putPixel(x, static_cast<int16_t>(y1 + 1), tone(c, shade, 2), t);
  }
  for (int x = x1; x <= x2; ++x)
    for (int y = y1 + 2; y <= y2; ++y)
      putPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), tone(c, shade, 1), t);
}

void flat(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t c, BufferRef t) {
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y) putPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), c, t);
}

}  // namespace

void drawPanel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t shade, uint8_t colour,
               uint8_t style, BufferRef target) {
  // Colour 100 with shade -5 becomes 105, so steps 0, 1 and 2 give 105, 100 and 95. This happens
  // before the style is chosen, so a Flat panel also fills with 105.
  if (shade < 0) colour = static_cast<uint8_t>(colour - shade);
  // The helpers loop upwards and put the light edges at x1 and y1, so the corners must be in
  // ascending order before the switch.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  switch (style) {
    case ThinBevel: thinBevel(x1, y1, x2, y2, shade, colour, target); break;
    case DoubleBevel: doubleBevel(x1, y1, x2, y2, shade, colour, target); break;
    case Bar: bar(x1, y1, x2, y2, shade, colour, target); break;
    case Flat: flat(x1, y1, x2, y2, colour, target); break;
    default: break;
  }
}

bool pointInRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ScreenPoint point) {
  // Unlike drawPanel, corners in reverse order match no point here.
  return x1 <= point.x && point.x <= x2 && y1 <= point.y && point.y <= y2;
}
