// Screen borders (solid and glass), the ramp palette and the briefing pattern.
// Colours and amounts are palette indices and index steps.
#pragma once

#include <cstdint>

#include "gfxcore/screen.h"

// The border band (rows 0..4 and 194..199; between them columns 0..4 and 314..319)
// set to colour (drawFrame) or brightened by amount, held at 255 (drawGlassFrame);
// then the bevel: the outer edge brightened by bevel at the top and left and
// darkened at the bottom and right, the inner edge the other way round (held at 0..255).
void drawFrame(uint8_t colour, uint8_t bevel, BufferRef buffer);
void drawGlassFrame(uint8_t amount, uint8_t bevel, BufferRef buffer);
// Kind 5: DAC entries base + 1 .. base + 48 (wrapping at 256) ramp in 16 steps from
// black to blue, blue to cyan and cyan to white; entry base is left alone. Other
// kinds change nothing.
void setRampPalette(uint8_t kind, uint8_t base);
// The offset of a briefing background at (x, y). Pattern 1: diamond bands around
// (160, 100), (|x - 160| + |y - 100|) mod 4, so 0..3. Pattern 2: rings around
// (160, 100), nearest(3 cos(distance of (x / 2, y / 2) from (80, 50))) + 4, so 1..7.
// Other patterns: 0.
uint8_t briefingPattern(int16_t x, int16_t y, uint8_t pattern);
