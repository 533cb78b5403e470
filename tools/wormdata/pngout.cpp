// PNG output: encoded into memory by the host-file module, then written as every output is.
#include "tools/wormdata/pngout.h"

#include "platform/hostfile.h"
#include "platform/vga.h"
#include "tools/wormdata/sourcetext.h"

namespace wormdata {

namespace {

// Common end of all three writers: the RGB and RGBA ones pass their channel count here, and the
// indexed one arrives through the RGB one. The PNG is completed in memory first, so a failed
// encoding leaves the output path untouched.
bool writePixelsPng(const std::string& path, int width, int height, int channels,
                    const std::vector<uint8_t>& pixels, std::string& error) {
  // The signs are tested before the product because two negative sizes, cast to size_t, could
  // still multiply to a matching count. The encoder gets a bare pointer without a length, so the
  // size must fit exactly: 2 x 2 RGB pixels need 12 bytes.
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) *
                           static_cast<size_t>(channels)) {
    error = path + ": nothing to draw";
    return false;
  }
  std::vector<uint8_t> png;
  std::string why;
  if (!pc::hostfile::encodePng(pixels.data(), static_cast<uint32_t>(width),
                               static_cast<uint32_t>(height), channels, png, why)) {
    error = path + ": " + why;
    return false;
  }
  return writeFileAtomically(path, png, error);
}

}  // namespace

bool writeRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                 std::string& error) {
  return writePixelsPng(path, width, height, 3, rgb, error);
}

bool writeRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                  std::string& error) {
  return writePixelsPng(path, width, height, 4, rgba, error);
}

bool writeIndexedPng(const std::string& path, const IndexedImage& image,
                     const std::vector<uint8_t>& palette, int scale, std::string& error) {
  if (palette.size() < 768 || scale < 1 || image.width <= 0 || image.height <= 0) {
    error = path + ": nothing to draw";
    return false;
  }
  const int w = image.width * scale, h = image.height * scale;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  size_t at = 0;
  // Goes through the enlarged pixels so that the bytes come out in row order; integer division
  // leads back to the source, so at scale 3 the columns 3 to 5 all read source column 1.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t index =
          image.pixels[static_cast<size_t>((y / scale) * image.width + x / scale)];
      for (int c = 0; c < 3; ++c)
        rgb[at++] = pc::widenDacComponent(palette[static_cast<size_t>(index * 3 + c)]);
    }
  return writeRgbPng(path, w, h, rgb, error);
}

}  // namespace wormdata
