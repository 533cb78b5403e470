// Interference patterns, triangle-wave palettes and the run-down wipe of the front end.
#pragma once

#include <cstdint>

#include "gfxcore/palette.h"
#include "gfxcore/screen.h"

int16_t backgroundPattern(uint8_t p, int16_t x, int16_t y);
double triangleWave(double t);
double arcSine(double s);

// Where setPaletteEntry and makeWavePalette write: the DAC, or a Palette in memory.
struct PaletteTarget {
  Palette* memory = nullptr;  // nullptr: the DAC
};
inline constexpr PaletteTarget kToDac{};

void setPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue,
                     PaletteTarget destination);
void makeWavePalette(uint8_t first, uint8_t last, double phaseR, double phaseG, double phaseB,
                     double spanR, double spanG, double spanB, PaletteTarget destination);
void runDownWipe(uint16_t delay);
void drawVerticalLine(int16_t x, int16_t y1, int16_t y2, uint8_t colour, BufferRef buffer);
