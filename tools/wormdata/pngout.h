// PNG output of indexed pictures, for reviewing the data by eye.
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

// Writes the image as an RGB PNG, each pixel enlarged to scale x scale, the
// colours taken from a 768-byte palette of 6-bit components.
bool writeIndexedPng(const std::string& path, const IndexedImage& image,
                     const std::vector<uint8_t>& palette, int scale, std::string& error);

}  // namespace wormdata
