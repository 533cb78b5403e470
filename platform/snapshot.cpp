// Snapshots of the display through the colour table: PNG (RGB) or raw bytes.
#include "platform/snapshot.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace pc::headless {

namespace {

bool endsWith(const std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i])
      return false;
  return true;
}

}  // namespace

bool isSnapshotName(const std::string& path) {
  return endsWith(path, ".png") || endsWith(path, ".raw");
}

bool writeSnapshot(const std::string& path) {
  if (endsWith(path, ".raw")) return writeRaw(path);
  return writePng(path);
}

namespace {

// Opens a snapshot file for writing. Without O_NONBLOCK a pipe that nobody reads
// would block the open for ever; it fails instead (a pipe with a reader, a
// terminal or /dev/null still take the snapshot).
FILE* openSnapshot(const std::string& path) {
  int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) return nullptr;
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  FILE* f = ::fdopen(fd, "wb");
  if (!f) ::close(fd);
  return f;
}

}  // namespace

bool writePng(const std::string& path) {
  std::vector<uint8_t> rgb(320 * 200 * 3);
  backend::renderRgb(rgb.data());
  FILE* f = openSnapshot(path);
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(f);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, 320, 200, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < 200; ++y) png_write_row(png, rgb.data() + y * 320 * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

bool writeRaw(const std::string& path) {
  FILE* f = openSnapshot(path);
  if (!f) return false;
  bool ok = std::fwrite(backend::displayBytes(), 1, 64000, f) == 64000 &&
            std::fwrite(backend::dacTable(), 1, 768, f) == 768;
  return (std::fclose(f) == 0) && ok;
}

}  // namespace pc::headless
