// Levels in their text form and as the 1908-byte level file: the one place in
// the tools that knows the level's source syntax. The byte layout is the level
// file's own (play/levelfile.h).
//
// Source syntax: header keys (world, pointNumber, pointNeeded, pointAdd,
// wormLength, start X Y, flags NAMES..., legend S CODE), then "map" and exactly
// 38 lines of 50 symbols, then optional "cell X Y CODE" lines. Comments
// ("#" first) and blank lines may stand before "map"; after the map only
// blank lines, since a map row may itself start with "#".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "play/levelfile.h"

namespace wormdata {

struct Level {
  LevelHeader header;
  CellGrid grid;
};

// The names of the flag bits 0..7, in bit order.
extern const char* const kFlagNames[8];

// The default symbol of a cell code, or 0 when the code has none (57..255).
char defaultSymbol(uint8_t code);

// Parses a level source. On a fault returns false with "FILE:LINE: fault".
bool parseLevelSource(const std::string& path, const std::vector<std::string>& lines, Level& level,
                      std::string& error);
bool readLevelSource(const std::string& path, Level& level, std::string& error);

// The canonical text: keys in fixed order, flags in bit order, no legend, the
// map with "?" for codes without a symbol, and one cell line for each of them.
std::string formatLevelSource(const Level& level);

// The level file's bytes, through encodeLevelFile and decodeLevelFile.
std::vector<uint8_t> encodeLevel(const Level& level);
// Decodes the first 1908 bytes; returns false when there are fewer.
bool decodeLevel(const std::vector<uint8_t>& bytes, Level& level);

}  // namespace wormdata
