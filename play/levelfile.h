// The level file: an 8-byte header and the 50 x 38 cells stored column by column.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kGridWidth = 50;
inline constexpr int kGridHeight = 38;
inline constexpr int kLevelFileBytes = 1908;

struct LevelHeader {
  uint8_t world = 1;
  uint8_t pointNumber = 0;
  uint8_t pointNeeded = 0;
  uint8_t pointAdd = 0;
  uint8_t wormLength = 0;
  uint8_t startX = 0;
  uint8_t startY = 0;
  uint8_t flags = 0;
};

// Bit numbers of the level flags, for testBit and setBit.
enum LevelFlagBit : uint8_t {
  bgChoice = 0,
  bgPicture = 1,
  paletteChoice = 2,
  paletteShift = 3,
  timeLeft = 4,
  wormCanStop = 5,
  cantSkipLevel = 6,
  invertedPalette = 7,
};

// The cells in file order: cell (x, y), x 1..50, y 1..38, at (x - 1) * 38 + (y - 1).
struct CellGrid {
  uint8_t cells[kGridWidth * kGridHeight] = {};
  uint8_t& at(int x, int y) { return cells[(x - 1) * kGridHeight + (y - 1)]; }
  uint8_t at(int x, int y) const { return cells[(x - 1) * kGridHeight + (y - 1)]; }
};

void readLevelFile(const std::string& path, LevelHeader& header, CellGrid& grid);
// Writes the same byte order; the old file is replaced only once the new one is whole.
void writeLevelFile(const std::string& path, const LevelHeader& header, const CellGrid& grid);
// "zorlev." followed by n: the name of level n in the test player and the editor.
std::string levelFileName(uint8_t n);
