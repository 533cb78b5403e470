// Screen borders (solid and glass), the ramp palette and the briefing pattern.
#pragma once

#include <cstdint>

#include "gfxcore/screen.h"

void drawFrame(uint8_t colour, uint8_t bevel, BufferRef buffer);
void drawGlassFrame(uint8_t amount, uint8_t bevel, BufferRef buffer);
void setRampPalette(uint8_t kind, uint8_t base);
uint8_t briefingPattern(int16_t x, int16_t y, uint8_t pattern);
