// Cartoon worms: columns of shaded balls wiggling on a sine curve, with a head.
//
// Ball i (0 .. n - 1) of radius r lies at (x + nearest(amplitude * sin(100 i / period)),
// y + i * step), ball 0 the head at the top; period 0 means no wiggle. Ringed worms
// use drawBallRinged and a step of 2r - 2, round ones drawBallFull and 2r - 1, cone
// ones drawCone and 2r - 3; the balls are lit from (5r + 7) / 16 pixels up and left
// of each centre (a cone has no highlight).
// The head gets two eye cones of radius nearest(r / 4) in eyeColour at
// (x -/+ nearest(r / 2.5), y - nearest(r / 3)), pupils of colour 90 at their centres,
// and a mouth band (the band typeText flashes for a head of size r) darkened by
// bodyColour - 2, held at 0; with n <= 0 only the eyes and the mouth. A radius above 127
// draws nothing at all.
#pragma once

#include <cstdint>

#include "gfxcore/screen.h"

void drawWormRinged(int16_t x, int16_t y, int16_t r, int16_t n, int16_t period, int16_t amplitude,
                    uint8_t bodyColour, uint8_t eyeColour, BufferRef buffer);
void drawWormRound(int16_t x, int16_t y, int16_t r, int16_t n, int16_t period, int16_t amplitude,
                   uint8_t bodyColour, uint8_t eyeColour, BufferRef buffer);
void drawWormCone(int16_t x, int16_t y, int16_t r, int16_t n, int16_t period, int16_t amplitude,
                  uint8_t bodyColour, uint8_t eyeColour, BufferRef buffer);
// A ringed worm's balls without a head.
void drawWormBody(int16_t x, int16_t y, int16_t r, int16_t n, int16_t period, int16_t amplitude,
                  uint8_t bodyColour, BufferRef buffer);
// A worm's shadow: lightDisc(amount) for each ball, step 2r - 1.
void drawWormShadow(int16_t x, int16_t y, int16_t r, int16_t n, int16_t period, int16_t amplitude,
                    int16_t amount, BufferRef buffer);
