// PNG output of indexed, RGB and RGBA pictures: review pictures and icons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wormdata {

// An image of palette indices with its own size.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row by row
};

// Writes width x height pixels of red, green and blue bytes, row by row, as an
// RGB PNG, whole or not at all (as writeFileAtomically writes).
bool writeRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                 std::string& error);

// The same with a fourth byte a pixel, its opacity (0 transparent, 255 opaque).
bool writeRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                  std::string& error);

// Writes the image as an RGB PNG, each pixel enlarged to scale x scale, the
// colours taken from a 768-byte palette of 6-bit components, widened as the
// screen widens them (pc::widenDacComponent).
bool writeIndexedPng(const std::string& path, const IndexedImage& image,
                     const std::vector<uint8_t>& palette, int scale, std::string& error);

}  // namespace wormdata
