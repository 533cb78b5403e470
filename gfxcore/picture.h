// Picture files and the pixel filters that light, smooth and make glow what is drawn.
// Filters work on palette indices; rectangles include both corners and are empty
// when x2 < x1 or y2 < y1; nothing is clipped (see pixelOffset).
#pragma once

#include <cstdint>
#include <string>

#include "gfxcore/screen.h"

// A picture file: 64000 pixel bytes in reading order into destination, then one
// byte that belongs to the file and is skipped. A missing file is run-time error
// 2; one shorter than 64001 bytes error 100.
void loadPicture(const std::string& fileName, BufferRef destination);
// The pixel (x, y) of source plus (or minus) amount into the same place of
// destination, held at 255 (or 0) instead of wrapping.
void addSaturated(int16_t x, int16_t y, uint8_t amount, BufferRef source, BufferRef destination);
void subtractSaturated(int16_t x, int16_t y, uint8_t amount, BufferRef source,
                       BufferRef destination);
// A glow in place over the rectangle (x1, y1) .. (x2, y2), columns right to left,
// each top to bottom: a pixel of value v in 1..limit sets each of its four
// neighbours (which may lie outside the rectangle) to (neighbour + v) / 2, rounded
// down, then itself to v - 1. Later pixels see what earlier ones wrote.
void spreadFilter(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t limit, BufferRef buffer);
// A blur in place over the rectangle, rows top to bottom, each left to right: a
// pixel of value v with low < v <= high becomes the fifth of the sum of itself and
// its four neighbours, as the buffer holds them at that moment.
void smoothFilter(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t low, uint8_t high,
                  BufferRef buffer);
// A halo over the rectangle (cx - rx, cy - ry) .. (cx + rx, cy + ry). It first
// copies buffer to the display and reads only that copy: around a pixel of value
// v in 1..limit, each neighbour that is 0 in the copy becomes nearest((v - 1) / 1.1)
// in buffer, and the pixel itself falls by one in buffer (not below 0). The display
// keeps the copy (the picture from before the halo).
void haloFilter(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t limit, BufferRef buffer);
