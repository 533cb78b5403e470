// Picture files (64000 pixel bytes and one unused byte) and the pixel filters that
// light, smooth and make glow what is drawn. The filters work on palette indices.
#include "gfxcore/picture.h"

#include "gfxcore/primitives.h"
#include "platform/pc.h"

namespace {

int16_t at(int v) { return static_cast<int16_t>(v); }

// Half of the 16-bit sum of a pixel and a value, stored back into the pixel.
void blendHalf(int x, int y, uint8_t v, BufferRef buffer) {
  const int sum = getPixel(at(x), at(y), buffer) + v;
  putPixel(at(x), at(y), static_cast<uint8_t>(sum / 2), buffer);
}

}  // namespace

void loadPicture(const std::string& fileName, BufferRef destination) {
  pc::DosFile file;
  pc::dosOpenRead(file, fileName);
  for (int i = 0; i < kScreenBytes; ++i) destination[i] = pc::dosReadByte(file);
  (void)pc::dosReadByte(file);  // the 64001st byte belongs to the file, not the picture
  pc::dosClose(file);
}

void addSaturated(int16_t x, int16_t y, uint8_t amount, BufferRef source, BufferRef destination) {
  const int sum = getPixel(x, y, source) + amount;
  putPixel(x, y, static_cast<uint8_t>(sum > 255 ? 255 : sum), destination);
}

void subtractSaturated(int16_t x, int16_t y, uint8_t amount, BufferRef source,
                       BufferRef destination) {
  const int difference = getPixel(x, y, source) - amount;
  putPixel(x, y, static_cast<uint8_t>(difference < 0 ? 0 : difference), destination);
}

void spreadFilter(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t limit, BufferRef buffer) {
  for (int x = x2; x >= x1; --x) {
    for (int y = y1; y <= y2; ++y) {
      const uint8_t v = getPixel(at(x), at(y), buffer);
      if (v < 1 || v > limit) continue;
      blendHalf(x - 1, y, v, buffer);
      blendHalf(x + 1, y, v, buffer);
      blendHalf(x, y - 1, v, buffer);
      blendHalf(x, y + 1, v, buffer);
      putPixel(at(x), at(y), static_cast<uint8_t>(v - 1), buffer);
    }
  }
}

void smoothFilter(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t low, uint8_t high,
                  BufferRef buffer) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const uint8_t v = getPixel(at(x), at(y), buffer);
      if (v <= low || v > high) continue;
      const int sum = getPixel(at(x), at(y + 1), buffer) + getPixel(at(x), at(y - 1), buffer) +
                      getPixel(at(x + 1), at(y), buffer) + getPixel(at(x - 1), at(y), buffer) + v;
      putPixel(at(x), at(y), static_cast<uint8_t>(sum / 5), buffer);
    }
  }
}

void haloFilter(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t limit, BufferRef buffer) {
  // The display holds this pass's snapshot: tests read it, writes go to the buffer.
  copyScreen(buffer, display);
  for (int x = cx - rx; x <= cx + rx; ++x) {
    for (int y = cy - ry; y <= cy + ry; ++y) {
      const uint8_t v = getPixel(at(x), at(y), display);
      if (v < 1 || v > limit) continue;
      const auto h = static_cast<uint8_t>(nearest((v - 1) / 1.1));
      const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& n : neighbours) {
        if (getPixel(at(n[0]), at(n[1]), display) == 0) putPixel(at(n[0]), at(n[1]), h, buffer);
      }
      const uint8_t own = getPixel(at(x), at(y), buffer);
      if (own > 0) putPixel(at(x), at(y), static_cast<uint8_t>(own - 1), buffer);
    }
  }
}
