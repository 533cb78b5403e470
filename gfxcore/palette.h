// Palette files, the global workPalette, single DAC entries and the fades.
// Components are the DAC's 6-bit values, 0..63; entries are colour indices 0..255.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// 256 entries of red, green, blue, each 0..63: also the layout of a palette file
// (768 bytes, entry 0 first).
using Palette = std::array<uint8_t, 768>;

// The palette that loads and fades work with; all zero at the start of a run.
extern Palette workPalette;

// workPalette all zero again, as a run starts with it.
void clearWorkPalette();

// One DAC entry read back (port 3C7h) or written (port 3C8h), through port 3C9h.
void readDacEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue);
void writeDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
// The 768 bytes of a palette file into workPalette; a missing file is run-time
// error 2, a shorter one error 100 (workPalette then holds what was read).
void loadPalette(const std::string& fileName);
// The same file straight into the DAC, entry by entry, without a retrace wait;
// workPalette is left alone.
void loadPaletteToDac(const std::string& fileName);
// The whole DAC read back into workPalette.
void readDacPalette();
// workPalette into the DAC, at the start of a retrace.
void showWorkPalette();
// Every DAC entry black, at the start of a retrace; workPalette is left alone.
void blackOutPalette();
// 64 steps, each a pause of stepDelay ms, a retrace wait and one pass over the
// DAC as it holds the colours now, so 64 steps carry a component the whole way.
// Up: a component below its workPalette value rises by one (one above it stays).
// To: a component moves by one towards its workPalette value from either side.
// To black: a component above 0 falls by one.
void fadeUpToPalette(uint16_t stepDelay);
void fadeToPalette(uint16_t stepDelay);
void fadeToBlack(uint16_t stepDelay);
// Every component c of workPalette becomes 63 - c; the DAC is not touched.
void invertPalette();
