// Drawing primitives: brightness at a point, rectangles, rectangle copies, sprites,
// shaded discs and balls, bit helpers, wobble, numbered file names, keyboard flush.
#pragma once

#include <cstdint>
#include <string>

#include "gfxcore/screen.h"

// A real taken to the nearest integer, halves away from zero.
int32_t nearest(double v);

void addToPixel(int16_t x, int16_t y, int16_t amount, BufferRef buffer);
void fillRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, BufferRef buffer);
void showRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, BufferRef source);
void blitAdd(int16_t destX, int16_t destY, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
             uint8_t add, BufferRef source, BufferRef destination);
void blitMasked(int16_t destX, int16_t destY, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                uint8_t add, BufferRef source, BufferRef destination);
void drawSpriteOnDisplay(int16_t destX, int16_t destY, int16_t x1, int16_t y1, int16_t x2,
                         int16_t y2, uint8_t add, BufferRef source);
void drawCone(int16_t cx, int16_t cy, int16_t r, uint8_t base, BufferRef buffer);
void lightDisc(int16_t cx, int16_t cy, int16_t r, int16_t amount, BufferRef buffer);
void drawBall(int16_t cx, int16_t cy, int16_t ox, int16_t oy, int16_t r, uint8_t base,
              BufferRef buffer);
void drawBallFull(int16_t cx, int16_t cy, int16_t ox, int16_t oy, int16_t r, uint8_t base,
                  BufferRef buffer);
void drawBallRinged(int16_t cx, int16_t cy, int16_t ox, int16_t oy, int16_t r, uint8_t base,
                    BufferRef buffer);
uint16_t wobble(uint16_t a, uint16_t b);
uint16_t power(uint8_t base, uint8_t exponent);
bool testBit(uint8_t value, uint8_t bit);
uint8_t setBit(uint8_t value, uint8_t bit);
uint8_t toggleBit(uint8_t value, uint8_t bit);
std::string numberedName(const std::string& prefix, uint8_t n);
void flushKeyboard();
