// A 320 x 200 picture of palette indices for the data tools, and the font's
// text drawing on it (the same placement rules as the programs use, so captions
// drawn into pictures line up with what the programs draw).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wormdata {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr size_t kPictureFileBytes = 64001;  // 64000 pixels and one unused byte

struct Canvas {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kScreenWidth * kScreenHeight, 0);
  uint8_t get(int x, int y) const {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return 0;
    return pixels[static_cast<size_t>(y * kScreenWidth + x)];
  }
  // Pixels outside the picture are dropped.
  void set(int x, int y, uint8_t v) {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
    pixels[static_cast<size_t>(y * kScreenWidth + x)] = v;
  }
};

// Text with a font file's glyphs (8 bytes per glyph: byte j column j, bit k row k).
// Letters and digits map to glyphs as in the programs; a space advances 4 x
// scaleX, a full stop is a dot on row 7 counting as column 2. Each ink pixel is a
// block of (scaleX + 1) x (scaleY + 1). Returns the drawn width.
int drawFontText(Canvas& canvas, const std::vector<uint8_t>& font, const std::string& text,
                 int x, int y, int spacing, int scaleX, int scaleY, uint8_t colour);
// The width used for centring (spaces count 8 x scaleX, no pixel per character).
int measureFontText(const std::vector<uint8_t>& font, const std::string& text, int spacing,
                    int scaleX);
// Centred between left and right by the measure above, then drawn; returns the x.
int drawFontTextCentred(Canvas& canvas, const std::vector<uint8_t>& font, const std::string& text,
                        int left, int right, int y, int spacing, int scaleX, int scaleY,
                        uint8_t colour);

// Writes the picture file: the 64000 pixels and the unused last byte.
std::vector<uint8_t> pictureFileBytes(const Canvas& canvas);

}  // namespace wormdata

namespace wormdata {

// The programs' glow: every lit pixel of the rectangle, walked column by column
// from the right, passes half of itself into its four neighbours and loses 1.
void spreadGlow(Canvas& canvas, int x1, int y1, int x2, int y2, uint8_t limit);

}  // namespace wormdata
