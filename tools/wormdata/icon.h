// Application icons drawn from the game's own data: tiles of a world picture in
// a palette's colours, enlarged by whole pixels and centred on a transparent square.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wormdata {

inline constexpr int kMaxIconSize = 1024;

// The tiles of an icon, row by row, every row as long as the first.
using IconTiles = std::vector<std::vector<uint8_t>>;

// Reads "59" or "3,3,3/3,0,1/3,59,0": rows split by '/', tile numbers 0..255 by
// ','. On a fault returns false and says what is wrong in error.
bool parseIconTiles(const std::string& text, IconTiles& tiles, std::string& error);

// Draws the tiles of the world picture side by side in the palette's colours, each
// picture pixel as a square of the largest whole size that fits, centred in a
// size x size RGBA PNG. Pixel value 0 of a tile, as in play, is transparent, and
// so is the square around the tiles. Writes the PNG whole or not at all.
bool drawIcon(const std::string& worldPath, const std::string& palettePath, int size,
              const IconTiles& tiles, const std::string& outPng, std::string& error);

}  // namespace wormdata
