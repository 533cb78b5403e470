// Drawing primitives: brightness at a point, rectangles, rectangle copies, sprites,
// shaded discs and balls, bit helpers, wobble.
// Coordinates are pixels (see screen.h; nothing is clipped). Rectangles include both
// corners, are walked column by column and are empty when x2 < x1 or y2 < y1.
// Colours are palette indices; a sum stored into a pixel wraps at 256 unless a
// line below says it is held at 0..255.
#pragma once

#include <cstdint>

#include "gfxcore/screen.h"

// A real taken to the nearest integer, halves away from zero (2.5 gives 3, -2.5 -3).
int32_t nearest(double v);

// The pixel plus amount (which may be negative), held at 0..255.
void addToPixel(int16_t x, int16_t y, int16_t amount, BufferRef buffer);
// The rectangle (x1, y1) .. (x2, y2) set to colour.
void fillRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, BufferRef buffer);
// The rectangle of source copied to the same place of the display.
void showRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, BufferRef source);
// The rectangle (x1, y1) .. (x2, y2) of source into destination with its top left
// corner at (destX, destY), add added to every pixel (wrapping). Masked: a source
// pixel 0 is written as 0, not skipped.
void blitAdd(int16_t destX, int16_t destY, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
             uint8_t add, BufferRef source, BufferRef destination);
void blitMasked(int16_t destX, int16_t destY, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                uint8_t add, BufferRef source, BufferRef destination);
// As blitMasked, onto the display; where the sprite pixel is 0, source's own pixel
// at the destination place shows instead (source keeps the background there).
void drawSpriteOnDisplay(int16_t destX, int16_t destY, int16_t x1, int16_t y1, int16_t x2,
                         int16_t y2, uint8_t add, BufferRef source);
// The shapes test every point (cx + i, cy + j) of the square -r <= i, j <= r, with d
// its distance from the centre. A cone: t = nearest(r - d), base + t where t > 0,
// so base + r at the centre and base + 1 at the rim.
void drawCone(int16_t cx, int16_t cy, int16_t r, uint8_t base, BufferRef buffer);
// addToPixel(amount) at every point with d < r.
void lightDisc(int16_t cx, int16_t cy, int16_t r, int16_t amount, BufferRef buffer);
// A ball lit from (cx - ox, cy - oy): base + nearest(r - d') with d' the distance
// from that highlight, at the points with nearest(r - d) > 0 (drawBall) or d < r
// (drawBallFull and drawBallRinged: also the points within half a pixel inside the
// rim). drawBall and drawBallFull
// let the shade go negative (wrapping) far from the highlight; drawBallRinged takes
// its absolute value, so the shade rises again past the highlight's radius: rings.
void drawBall(int16_t cx, int16_t cy, int16_t ox, int16_t oy, int16_t r, uint8_t base,
              BufferRef buffer);
void drawBallFull(int16_t cx, int16_t cy, int16_t ox, int16_t oy, int16_t r, uint8_t base,
                  BufferRef buffer);
void drawBallRinged(int16_t cx, int16_t cy, int16_t ox, int16_t oy, int16_t r, uint8_t base,
                    BufferRef buffer);
// nearest(a / 2 + a * sin(b * cos(b)) / 2): a value 0 .. a that jumps about with b.
uint16_t wobble(uint16_t a, uint16_t b);
// base to the power exponent, wrapping at 65536; 1 for exponent 0.
uint16_t power(uint8_t base, uint8_t exponent);
// Bits 0..7 of a byte (bit 0 the lowest): set?, set, flipped. For a bit above 7
// setBit and toggleBit return value unchanged; testBit is false for bits 8..15 and
// true from 16 on, where power(2, bit) has wrapped to 0.
bool testBit(uint8_t value, uint8_t bit);
uint8_t setBit(uint8_t value, uint8_t bit);
uint8_t toggleBit(uint8_t value, uint8_t bit);
