// The level file: an 8-byte header and the 50 x 38 cells stored column by column.
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr int kGridWidth = 50;
inline constexpr int kGridHeight = 38;
inline constexpr int kGridCells = kGridWidth * kGridHeight;
inline constexpr int kLevelHeaderBytes = 8;
inline constexpr int kLevelFileBytes = kLevelHeaderBytes + kGridCells;  // 1908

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
  BgChoice = 0,
  BgPicture = 1,
  PaletteChoice = 2,
  PaletteShift = 3,
  TimeLeft = 4,
  WormCanStop = 5,
  CantSkipLevel = 6,
  InvertedPalette = 7,
};

// The cells in file order: cell (x, y), x 1..50, y 1..38, at (x - 1) * 38 + (y - 1).
// A header's start and a click of the editor may name a cell outside; contains
// tells, and at() is only for cells inside.
struct CellGrid {
  uint8_t cells[kGridCells] = {};

  static constexpr bool contains(int x, int y) {
    return x >= 1 && x <= kGridWidth && y >= 1 && y <= kGridHeight;
  }
  static constexpr int indexOf(int x, int y) { return (x - 1) * kGridHeight + (y - 1); }
  static constexpr int xOf(int index) { return index / kGridHeight + 1; }
  static constexpr int yOf(int index) { return index % kGridHeight + 1; }

  uint8_t& at(int x, int y) { return cells[indexOf(x, y)]; }
  uint8_t at(int x, int y) const { return cells[indexOf(x, y)]; }
};

// The file's bytes: the header fields in the order of LevelHeader, then the cells
// in grid order. The DOS reader and writer, the editor and the data tools all go
// through these two.
using LevelFileBytes = std::array<uint8_t, kLevelFileBytes>;
LevelFileBytes encodeLevelFile(const LevelHeader& header, const CellGrid& grid);
void decodeLevelFile(const LevelFileBytes& bytes, LevelHeader& header, CellGrid& grid);

// Reads the file's first 1908 bytes; a shorter file is the DOS reader's run-time error.
void readLevelFile(const std::string& path, LevelHeader& header, CellGrid& grid);
// Writes the same byte order; the old file is replaced only once the new one is whole.
void writeLevelFile(const std::string& path, const LevelHeader& header, const CellGrid& grid);
// "zorlev." followed by n: the name of level n in the test player and the editor.
std::string levelFileName(uint8_t n);
// The level count file of the data directory: one byte, the number of levels that
// the editor has committed and the test player plays.
inline constexpr const char* kLevelCountFile = "mapedit.dat";
uint8_t readLevelCount();
void writeLevelCount(uint8_t count);
