// The tools' picture canvas and the font placed for the programs' text drawers.
#include "tools/wormdata/canvas.h"

namespace wormdata {

std::vector<uint8_t> pictureFileBytes(const Canvas& canvas) {
  std::vector<uint8_t> bytes(canvas.pixels.begin(), canvas.pixels.begin() + kScreenBytes);
  bytes.push_back(0);
  return bytes;
}

PlacedFont placeFont(const std::vector<uint8_t>& fontFile) {
  PlacedFont font;
  const size_t glyphs = std::min<size_t>(fontFile.size() / 8, 255);
  for (size_t g = 1; g <= glyphs; ++g)
    for (size_t j = 0; j < 8; ++j)
      font.strip.set(font.x + static_cast<int>(g), font.y + static_cast<int>(j),
                     fontFile[(g - 1) * 8 + j]);
  return font;
}

}  // namespace wormdata
