// PNG output through libpng: encoded into memory, then written as every output is.
//
// libpng reports an error by a longjmp back to the setjmp of the function that
// called it. That jump is sound only when no frame it leaves holds an object with
// a destructor, and no C++ exception may pass through libpng's C frames either.
// So the encoder and its callbacks hold plain data only, the bytes go to a C
// buffer grown with realloc, and every C++ object lives in the caller.
#include "tools/wormdata/pngout.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/vga.h"
#include "tools/wormdata/sourcetext.h"

namespace wormdata {

namespace {

// Where the encoder puts the PNG bytes, and the message of a failed encoding.
struct PngSink {
  unsigned char* data = nullptr;
  size_t size = 0;
  size_t capacity = 0;
  char message[160] = "";

  PngSink() = default;
  PngSink(const PngSink&) = delete;
  PngSink& operator=(const PngSink&) = delete;
  ~PngSink() { std::free(data); }
};

}  // namespace

extern "C" {

static void pngWriteBytes(png_structp png, png_bytep bytes, size_t length) {
  PngSink* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  if (length > sink->capacity - sink->size) {
    size_t wanted = sink->capacity < 65536 ? 65536 : sink->capacity;
    while (wanted - sink->size < length) {
      if (wanted > SIZE_MAX / 2) png_error(png, "picture too large");
      wanted *= 2;
    }
    void* grown = std::realloc(sink->data, wanted);
    if (grown == nullptr) png_error(png, "out of memory");
    sink->data = static_cast<unsigned char*>(grown);
    sink->capacity = wanted;
  }
  std::memcpy(sink->data + sink->size, bytes, length);
  sink->size += length;
}

static void pngFlush(png_structp) {}

// Keeps the message and jumps back to the encoder's setjmp; it must not return.
static void pngFailed(png_structp png, png_const_charp message) {
  PngSink* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof sink->message, "%s", message);
  png_longjmp(png, 1);
}

static void pngWarned(png_structp, png_const_charp) {}

}  // extern "C"

namespace {

// Encodes the rows of 3 (RGB) or 4 (RGBA) bytes a pixel into the sink. Holds no
// object with a destructor (see above).
bool encodePng(const png_byte* pixels, png_uint_32 width, png_uint_32 height, int channels,
               PngSink* sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, sink, pngFailed, pngWarned);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, sink, pngWriteBytes, pngFlush);
  png_set_IHDR(png, info, width, height, 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < height; ++y)
    png_write_row(png, pixels + static_cast<size_t>(y) * width * static_cast<size_t>(channels));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool writePixelsPng(const std::string& path, int width, int height, int channels,
                    const std::vector<uint8_t>& pixels, std::string& error) {
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) *
                           static_cast<size_t>(channels)) {
    error = path + ": nothing to draw";
    return false;
  }
  PngSink sink;
  if (!encodePng(pixels.data(), static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 channels, &sink)) {
    error = path + ": cannot encode the picture" +
            (sink.message[0] ? std::string(" (") + sink.message + ")" : std::string());
    return false;
  }
  return writeFileAtomically(path, std::vector<uint8_t>(sink.data, sink.data + sink.size), error);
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
