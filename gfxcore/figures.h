// Cartoon worms: columns of shaded balls wiggling on a sine curve, with a head.
#pragma once

#include <cstdint>

#include "gfxcore/screen.h"

void drawWormRinged(int16_t x, int16_t y, int16_t r, int16_t n, int16_t period, int16_t amplitude,
                    uint8_t bodyColour, uint8_t eyeColour, BufferRef buffer);
void drawWormRound(int16_t x, int16_t y, int16_t r, int16_t n, int16_t period, int16_t amplitude,
                   uint8_t bodyColour, uint8_t eyeColour, BufferRef buffer);
void drawWormCone(int16_t x, int16_t y, int16_t r, int16_t n, int16_t period, int16_t amplitude,
                  uint8_t bodyColour, uint8_t eyeColour, BufferRef buffer);
void drawWormBody(int16_t x, int16_t y, int16_t r, int16_t n, int16_t period, int16_t amplitude,
                  uint8_t bodyColour, BufferRef buffer);
void drawWormShadow(int16_t x, int16_t y, int16_t r, int16_t n, int16_t period, int16_t amplitude,
                    int16_t amount, BufferRef buffer);
