// PNG output through libpng, written beside the target and renamed when whole.
#include "tools/wormdata/pngout.h"

#include <png.h>

#include <cstdio>
#include <unistd.h>

namespace wormdata {

bool writeIndexedPng(const std::string& path, const IndexedImage& image,
                     const std::vector<uint8_t>& palette, int scale, std::string& error) {
  if (palette.size() < 768 || scale < 1 || image.width <= 0 || image.height <= 0) {
    error = path + ": nothing to draw";
    return false;
  }
  const std::string temp = path + ".part" + std::to_string(static_cast<long>(getpid()));
  std::FILE* out = std::fopen(temp.c_str(), "wb");
  if (out == nullptr) {
    error = path + ": cannot create the picture";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    std::remove(temp.c_str());
    error = path + ": cannot write the picture";
    return false;
  }
  const int w = image.width * scale, h = image.height * scale;
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(w) * 3);
  auto expand = [](uint8_t c) { return static_cast<png_byte>(((c & 63) * 255 + 31) / 63); };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t index =
          image.pixels[static_cast<size_t>((y / scale) * image.width + x / scale)];
      for (int c = 0; c < 3; ++c)
        row[static_cast<size_t>(x * 3 + c)] = expand(palette[static_cast<size_t>(index * 3 + c)]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(out) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    error = path + ": cannot write the picture";
    return false;
  }
  return true;
}

}  // namespace wormdata
