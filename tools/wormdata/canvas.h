// A 320 x 200 picture of palette indices for the data tools, held the way the
// programs hold a screen, so that the programs' own text drawers and filters draw
// on it; and a font file placed as the programs load it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfxcore/screen.h"

namespace wormdata {

inline constexpr size_t kPictureFileBytes = 64001;  // 64000 pixels and one unused byte

// 65536 bytes like the programs' buffers: the first 64000 are the picture, the
// rest keeps the programs' drawing, which does not clip, inside the store.
struct Canvas {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(65536, 0);
  BufferRef buffer() { return pixels.data(); }
  uint8_t get(int x, int y) const {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return 0;
    return pixels[static_cast<size_t>(y * kScreenWidth + x)];
  }
  // The tools' own drawing drops pixels outside the picture.
  void set(int x, int y, uint8_t v) {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
    pixels[static_cast<size_t>(y * kScreenWidth + x)] = v;
  }
  // Takes the first 64000 bytes of a picture file.
  void assign(const std::vector<uint8_t>& picture) {
    std::copy(picture.begin(), picture.begin() + kScreenBytes, pixels.begin());
  }
};

// Writes the picture file: the 64000 pixels and the unused last byte.
std::vector<uint8_t> pictureFileBytes(const Canvas& canvas);

// A font file (8-byte glyph records) placed in a buffer of its own as loadFont
// places it: glyph g's column j is the pixel (x + g, y + j). The text drawers of
// gfxcore/font.h read it from there.
struct PlacedFont {
  Canvas strip;
  int16_t x = 0;
  int16_t y = 0;
};
PlacedFont placeFont(const std::vector<uint8_t>& fontFile);

// An RGB picture of review cells, width x height of its pixels, every dot put
// as a scale x scale block: the sheets of the font and of the glyph pairs.
struct RgbSheet {
  int width = 0, height = 0, scale = 1;  // width and height in pixels, scale included
  std::vector<uint8_t> rgb;              // red, green, blue, row by row
  RgbSheet(int dotsWide, int dotsHigh, int dotScale, uint8_t grey)
      : width(dotsWide * dotScale),
        height(dotsHigh * dotScale),
        scale(dotScale),
        rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, grey) {}
  void put(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    for (int i = 0; i < scale; ++i)
      for (int j = 0; j < scale; ++j) {
        const size_t at = (static_cast<size_t>(y * scale + j) * static_cast<size_t>(width) +
                           static_cast<size_t>(x * scale + i)) *
                          3;
        rgb[at] = r;
        rgb[at + 1] = g;
        rgb[at + 2] = b;
      }
  }
};

// The most of a font file that placeFont uses: glyphs 1..255.
inline constexpr size_t kMaxFontBytes = 255 * 8;

}  // namespace wormdata
