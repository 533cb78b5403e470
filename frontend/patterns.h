// Interference patterns, triangle-wave palettes and the run-down wipe of the front end.
#pragma once

#include <cstdint>

#include "gfxcore/palette.h"
#include "gfxcore/screen.h"

// Pattern p (0 .. 8; any other number gives 0) at centred coordinates (x -160 .. 159,
// y -100 .. 99), to the nearest integer; callers add it to a base colour.
int16_t backgroundPattern(uint8_t p, int16_t x, int16_t y);
// A triangle wave of period 4 between -1 and 1: -1 at t = -1, 1 at t = 1.
double triangleWave(double t);
// The arc sine in radians, for s in -1 .. 1 (beyond it: the value at the nearer end).
double arcSine(double s);

// Where setPaletteEntry and makeWavePalette write: the DAC, or a Palette in memory.
struct PaletteTarget {
  Palette* memory = nullptr;  // nullptr: the DAC
};
inline constexpr PaletteTarget kToDac{};

// One entry (components 0 .. 63), to the DAC without a retrace wait, or into memory.
void setPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue,
                     PaletteTarget destination);
// Entries first .. last, each component a triangle wave of the index held at 1 .. 63:
// with phase 0 it is 1 at first, 32 at first + span, 63 at first + 2 span, and back
// to 1 at first + 4 span. Nothing when last < first.
void makeWavePalette(uint8_t first, uint8_t last, double phaseR, double phaseG, double phaseB,
                     double spanR, double spanG, double spanB, PaletteTarget destination);
// The display's picture runs down to the bottom edge: for n = 198 down to 1, row n
// is copied over every row below it, each step followed by a pause of delay ms
// unless a key is waiting (the key is not read).
void runDownWipe(uint16_t delay);
// Rows y1 .. y2 of column x set to colour; nothing when y2 < y1.
void drawVerticalLine(int16_t x, int16_t y1, int16_t y2, uint8_t colour, BufferRef buffer);
