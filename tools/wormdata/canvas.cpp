// Text drawing on the tools' picture canvas.
#include "tools/wormdata/canvas.h"

#include "tools/wormdata/fontsource.h"

namespace wormdata {

namespace {

uint8_t column(const std::vector<uint8_t>& font, int g, int j) {
  if (g < 1 || static_cast<size_t>(g) * 8 > font.size()) return 0;
  return font[static_cast<size_t>((g - 1) * 8 + j)];
}

void block(Canvas& canvas, int x, int y, int w, int h, uint8_t colour) {
  for (int i = 0; i <= w; ++i)
    for (int j = 0; j <= h; ++j) canvas.set(x + i, y + j, colour);
}

}  // namespace

int drawFontText(Canvas& canvas, const std::vector<uint8_t>& font, const std::string& text,
                 int x, int y, int spacing, int scaleX, int scaleY, uint8_t colour) {
  int cursor = 0;
  for (char c : text) {
    const uint8_t ch = static_cast<uint8_t>(c);
    int advance = 0;
    const int g = fontGlyphIndex(ch);
    if (ch == '.') {
      block(canvas, x + cursor, y + 7 * scaleY, scaleX, scaleY, colour);
      advance = 2;
    }
    if (ch == ' ') cursor += 4 * scaleX;
    if (g >= 1 && g <= 44 && ch != ' ') {
      for (int j = 0; j < 8; ++j) {
        const uint8_t b = column(font, g, j);
        if (b == 0) continue;
        advance = j;
        for (int k = 0; k < 8; ++k)
          if (b & (1u << k))
            block(canvas, x + cursor + j * scaleX, y + k * scaleY, scaleX, scaleY, colour);
      }
    }
    cursor += advance * scaleX + spacing + 1;
  }
  return cursor - spacing + scaleX;
}

int measureFontText(const std::vector<uint8_t>& font, const std::string& text, int spacing,
                    int scaleX) {
  int sum = 0;
  for (char c : text) {
    const uint8_t ch = static_cast<uint8_t>(c);
    if (ch == ' ') sum += 8;
    else if (ch == '.') sum += 2;
    else sum += fontGlyphLastColumn(font, fontGlyphIndex(ch));
  }
  return spacing * static_cast<int>(text.size()) + scaleX * sum;
}

int drawFontTextCentred(Canvas& canvas, const std::vector<uint8_t>& font, const std::string& text,
                        int left, int right, int y, int spacing, int scaleX, int scaleY,
                        uint8_t colour) {
  const int x = (left + right - measureFontText(font, text, spacing, scaleX)) / 2;
  drawFontText(canvas, font, text, x, y, spacing, scaleX, scaleY, colour);
  return x;
}

std::vector<uint8_t> pictureFileBytes(const Canvas& canvas) {
  std::vector<uint8_t> bytes = canvas.pixels;
  bytes.push_back(0);
  return bytes;
}

}  // namespace wormdata

namespace wormdata {

void spreadGlow(Canvas& canvas, int x1, int y1, int x2, int y2, uint8_t limit) {
  for (int x = x2; x >= x1; --x)
    for (int y = y1; y <= y2; ++y) {
      const int v = canvas.get(x, y);
      if (v < 1 || v > limit) continue;
      const int nx[4] = {x - 1, x + 1, x, x};
      const int ny[4] = {y, y, y - 1, y + 1};
      for (int n = 0; n < 4; ++n)
        canvas.set(nx[n], ny[n], static_cast<uint8_t>((canvas.get(nx[n], ny[n]) + v) / 2));
      canvas.set(x, y, static_cast<uint8_t>(v - 1));
    }
}

}  // namespace wormdata
