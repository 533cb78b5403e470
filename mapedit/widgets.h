// The editor's rectangle widgets: bevelled panels, bars and flat fills, and the
// hit test behind every button. Rectangles include both corners.
#pragma once

#include <cstdint>

#include "gfxcore/screen.h"

enum PanelStyle : uint8_t {
  ThinBevel = 0,    // one-pixel ring: light top and left, dark bottom and right
  DoubleBevel = 1,  // two rings and a fill
  Bar = 2,          // a two-row top edge over a fill
  Flat = 3,         // one colour
};

// The tones are colour, colour + shade, colour + 2 * shade and colour + 3 * shade
// (mod 256). A negative shade first moves colour up by |shade|, so the same range
// of indices reads sunken instead of raised. Corners may come in either order;
// an unknown style draws nothing.
void drawPanel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t shade, uint8_t colour,
               uint8_t style, BufferRef target);

// A screen position as the hit test takes it.
struct ScreenPoint {
  int16_t x = 0;
  int16_t y = 0;
};

// x1 <= x <= x2 and y1 <= y <= y2; the corners are not reordered.
bool pointInRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ScreenPoint point);

// A rectangle of the screen, both corners included, for layout tables.
struct ScreenRect {
  int16_t x1, y1, x2, y2;
};
inline bool pointInRect(const ScreenRect& r, ScreenPoint point) {
  return pointInRect(r.x1, r.y1, r.x2, r.y2, point);
}
inline void drawPanel(const ScreenRect& r, int16_t shade, uint8_t colour, uint8_t style,
                      BufferRef target) {
  drawPanel(r.x1, r.y1, r.x2, r.y2, shade, colour, style, target);
}

// One panel of a screen's layout, named once in the screen's table of panels.
struct LayoutPanel {
  ScreenRect rect;
  uint8_t style;
  uint8_t colour;
  int16_t shade;
};
inline void drawPanel(const LayoutPanel& p, BufferRef target) {
  drawPanel(p.rect, p.shade, p.colour, p.style, target);
}
