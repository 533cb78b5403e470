// Palette files, the global workPalette, single DAC entries and the fades.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// 256 entries of red, green, blue, each 0..63: also the layout of a palette file.
using Palette = std::array<uint8_t, 768>;

extern Palette workPalette;

void readDacEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue);
void writeDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void loadPalette(const std::string& fileName);
void loadPaletteToDac(const std::string& fileName);
void readDacPalette();
void showWorkPalette();
void blackOutPalette();
void fadeUpToPalette(uint16_t stepDelay);
void fadeToPalette(uint16_t stepDelay);
void fadeToBlack(uint16_t stepDelay);
void invertPalette();
