// Application icons from a world picture's tiles.
#include "tools/wormdata/icon.h"

#include <algorithm>

#include "platform/vga.h"
#include "play/worldpicture.h"
#include "tools/wormdata/canvas.h"
#include "tools/wormdata/pngout.h"
#include "tools/wormdata/render.h"
#include "tools/wormdata/sourcetext.h"

namespace wormdata {

namespace {

// Keeps empty parts: "3,,0" gives "3", "" and "0", and an empty text gives one empty part. The
// result therefore never comes back empty.
std::vector<std::string> splitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

}  // namespace

// The rows are collected in a local and copied to tiles at the end, so a fault leaves the caller's
// tiles unchanged.
bool parseIconTiles(const std::string& text, IconTiles& tiles, std::string& error) {
  IconTiles rows;
  for (const std::string& row : splitAt(text, '/')) {
    std::vector<uint8_t> cells;
    for (const std::string& word : splitAt(row, ',')) {
      long tile = 0;
      if (!parseNumber(word, 0, 255, tile)) {
        error = "icon: not a tile number 0..255: \"" + word + "\" in " + text;
        return false;
      }
      cells.push_back(static_cast<uint8_t>(tile));
    }
    // The first row has nothing to be compared with and sets the length for the rest.
    if (!rows.empty() && cells.size() != rows.front().size()) {
      error = "icon: rows of different lengths in " + text;
      return false;
    }
    rows.push_back(cells);
  }
  tiles = rows;
  return true;
}

bool drawIcon(const std::string& worldPath, const std::string& palettePath, int size,
              const IconTiles& tiles, const std::string& outPng, std::string& error) {
  if (size < 1 || size > kMaxIconSize) {
    error =
        "icon: size out of range 1.." + std::to_string(kMaxIconSize) + ": " + std::to_string(size);
    return false;
  }
  // Without this check a width or height of 0 would be a divisor below.
  if (tiles.empty() || tiles.front().empty()) {
    error = "icon: no tiles";
    return false;
  }
  // The first row's length stands for all rows here and in the drawing loop, so callers must pass
  // rows of equal length, as parseIconTiles makes them.
  const int width = kTileSize * static_cast<int>(tiles.front().size());
  const int height = kTileSize * static_cast<int>(tiles.size());
  // The tighter side decides. For instance, tiles 48 pixels square in a size of 256 get scale 5,
  // cover 240 and leave a margin of 8 on each side.
  const int scale = std::min(size / width, size / height);
  if (scale < 1) {
    error = "icon: " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels of tiles do not fit in " + std::to_string(size);
    return false;
  }
  Canvas world;
  std::vector<uint8_t> palette;
  if (!loadPictureFile(worldPath, world, error)) return false;
  if (!loadPaletteFile(palettePath, palette, error)) return false;

  // Zero bytes mean alpha 0, so pixels the loop skips stay transparent.
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
  const int left = (size - width * scale) / 2, top = (size - height * scale) / 2;
  for (int y = 0; y < height * scale; ++y)
    for (int x = 0; x < width * scale; ++x) {
      // Dividing by the scale goes back to the unenlarged pixel; its quotient by kTileSize then
      // picks the tile and its remainder the place inside that tile.
      const int px = x / scale, py = y / scale;
      const PictureRect sheet =
          tileRect(tiles[static_cast<size_t>(py / kTileSize)][static_cast<size_t>(px / kTileSize)]);
      const uint8_t index = world.get(sheet.x1 + px % kTileSize, sheet.y1 + py % kTileSize);
      // Tested on the index, not the colour, so a black from another palette entry is still drawn
      // opaque.
      if (index == 0) continue;
      const size_t pixel =
          static_cast<size_t>(top + y) * static_cast<size_t>(size) + static_cast<size_t>(left + x);
      uint8_t* out = &rgba[pixel * 4];
      for (int c = 0; c < 3; ++c)
        out[c] = pc::widenDacComponent(palette[static_cast<size_t>(index * 3 + c)]);
      out[3] = 255;
    }
  return writeRgbaPng(outPng, size, size, rgba, error);
}

}  // namespace wormdata
