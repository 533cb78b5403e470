// The bitmap font: loaded as a strip of pixels into a buffer (glyph g is the pixel
// column fontX + g, rows fontY .. fontY + 7, each pixel one column byte of the glyph,
// bit k the row k), the character-to-glyph mapping, and drawing, measuring and
// centring of text read back from that strip.
#include "gfxcore/font.h"

#include <algorithm>

#include "gfxcore/picture.h"
#include "platform/pc.h"

namespace {

// Coordinates are computed as int and wrapped back to 16 bits here, so 32767 + 1 becomes -32768.
int16_t at(int v) { return static_cast<int16_t>(v); }

// Glyphs in the font last loaded; a higher glyph number is an empty glyph. Until a
// font is loaded the strip is taken as it lies.
int loadedGlyphs = 255;

// Texts are strings of at most 255 characters.
size_t textLength(const std::string& text) { return std::min<size_t>(text.size(), 255); }

// A glyph outside 1 .. loadedGlyphs reads as blank, so a short font never shows whatever other
// pixels lie in the rest of the strip.
uint8_t glyphColumn(int g, int j, int16_t fontX, int16_t fontY, BufferRef fontBuffer) {
  if (g < 1 || g > loadedGlyphs) return 0;
  return getPixel(at(fontX + g), at(fontY + j), fontBuffer);
}

// How a drawer puts down one ink pixel of glyph column j, row k at the cursor.
enum class Pen { Bold, Scaled, Plain };

// Holds what differs between the three drawers, so that drawText can walk the cursor the same way
// for each.
struct TextStyle {
  Pen pen;
  int lastGlyph;  // glyphs 1 .. lastGlyph are drawn
  // Already in target pixels: drawText does not multiply it by scaleX, but still adds spacing + 1
  // after it.
  int spaceAdvance;
  int16_t scaleX;
  int16_t scaleY;
};

// A scaled dot covers scaleX + 1 by scaleY + 1 pixels, so neighbouring ink overlaps by one pixel
// and leaves no gap.
void plotInk(const TextStyle& style, int px, int py, uint8_t colour, BufferRef target) {
  switch (style.pen) {
    case Pen::Bold: plotBoldPixel(at(px), at(py), colour, target); break;
    case Pen::Scaled: plotBlock(at(px), at(py), style.scaleX, style.scaleY, colour, target); break;
    case Pen::Plain: putPixel(at(px), at(py), colour, target); break;
  }
}

// The cursor walk shared by the three drawers; returns the final cursor.
int16_t drawText(const std::string& text, int16_t fontX, int16_t fontY, int16_t x, int16_t y,
                 int16_t spacing, const TextStyle& style, uint8_t colour, BufferRef fontBuffer,
                 BufferRef target) {
  int16_t cursor = 0;
  const size_t length = textLength(text);
  for (size_t n = 0; n < length; ++n) {
    const auto ch = static_cast<uint8_t>(text[n]);
    int advance = 0;
    const uint8_t g = glyphIndex(ch);
    // The dot is drawn by hand: its glyph number, 46, lies above every lastGlyph in use, so the
    // glyph branch below skips it.
    if (ch == '.') {
      plotInk(style, x + cursor, y + 7 * style.scaleY, colour, target);
      advance = 2;
    }
    if (ch == ' ') cursor = at(cursor + style.spaceAdvance);
    // A space keeps its code 32 as glyph number, which is also the glyph of "5"; without the last
    // test each space would print a 5.
    if (g >= 1 && g <= style.lastGlyph && ch != ' ') {
      for (int j = 0; j < 8; ++j) {
        const uint8_t b = glyphColumn(g, j, fontX, fontY, fontBuffer);
        // Skipping blank columns leaves advance at the last inked one, so a glyph's empty right
        // side takes no room while gaps inside it do.
        if (b == 0) continue;
        advance = j;
        for (int k = 0; k < 8; ++k) {
          if ((b >> k) & 1)
            plotInk(style, x + cursor + j * style.scaleX, y + k * style.scaleY, colour, target);
        }
      }
    }
    // With last column 5, scaleX 2 and spacing 4 the cursor moves 10 + 4 + 1 = 15.
    cursor = at(cursor + advance * style.scaleX + spacing + 1);
  }
  return cursor;
}

}  // namespace

void loadFont(const std::string& path, int16_t fontX, int16_t fontY, BufferRef fontBuffer) {
  pc::DosFile file;
  pc::dosOpenRead(file, path);
  // Records past what the strip holds are not read, whatever the file's size.
  const int glyphs =
      static_cast<int>(std::min<uint64_t>(pc::dosFileSize(file) / 8, kFontStripGlyphs));
  // Bytes are read in file order, eight to a glyph, and column fontX itself is never written
  // because glyphs count from 1. A file of 100 bytes gives 12 glyphs; its last 4 bytes stay
  // unread.
  for (int g = 1; g <= glyphs; ++g) {
    for (int j = 0; j < 8; ++j)
      putPixel(at(fontX + g), at(fontY + j), pc::dosReadByte(file), fontBuffer);
  }
  pc::dosClose(file);
  // There is one count for all buffers: loading a shorter font also blanks the higher glyphs of a
  // strip loaded earlier elsewhere.
  loadedGlyphs = glyphs;
}

// 255 is the highest number glyphIndex can return, so the upper limit in glyphColumn then excludes
// nothing.
void forgetLoadedFont() { loadedGlyphs = 255; }

// The result is not limited to glyphs that exist: code 200 stays 200, and callers must check the
// range, as drawText and glyphColumn do.
uint8_t glyphIndex(uint8_t ch) {
  if (ch >= 'A' && ch <= 'Z') return static_cast<uint8_t>(ch - 64);
  if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(ch - 96);
  if (ch >= '0' && ch <= '9') return static_cast<uint8_t>(ch - 21);
  return ch;
}

uint8_t glyphWidth(uint8_t ch, int16_t fontX, int16_t fontY, BufferRef fontBuffer) {
  // Space and dot must be caught before the glyph lookup, where a space would be measured as a
  // "5".
  if (ch == ' ') return 8;
  if (ch == '.') return 2;
  const uint8_t g = glyphIndex(ch);
  uint8_t last = 0;
  for (int j = 0; j < 8; ++j)
    if (glyphColumn(g, j, fontX, fontY, fontBuffer) != 0) last = static_cast<uint8_t>(j);
  return last;
}

void plotBoldPixel(int16_t x, int16_t y, uint8_t colour, BufferRef target) {
  putPixel(x, y, colour, target);
  putPixel(at(x + 1), y, colour, target);
  putPixel(x, at(y + 1), colour, target);
  putPixel(at(x + 1), at(y + 1), colour, target);
}

void plotBlock(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t colour, BufferRef target) {
  for (int i = 0; i <= w; ++i)
    for (int j = 0; j <= h; ++j) putPixel(at(x + i), at(y + j), colour, target);
}

int16_t drawTextBold(const std::string& text, int16_t fontX, int16_t fontY, int16_t x, int16_t y,
                     int16_t spacing, uint8_t colour, BufferRef fontBuffer, BufferRef target) {
  // The scale stays 1 under a 2 x 2 pen, so strokes thicken without the letters spreading. The
  // limit of 41 leaves out "*", "+" and ",".
  const TextStyle style{Pen::Bold, 41, 8, 1, 1};
  // Removes the spacing after the last character; an empty text therefore returns -spacing.
  return at(drawText(text, fontX, fontY, x, y, spacing, style, colour, fontBuffer, target) -
            spacing);
}

int16_t drawTextScaled(const std::string& text, int16_t fontX, int16_t fontY, int16_t x, int16_t y,
                       int16_t spacing, int16_t scaleX, int16_t scaleY, uint8_t colour,
                       BufferRef fontBuffer, BufferRef target) {
  const TextStyle style{Pen::Scaled, 44, 4 * scaleX, scaleX, scaleY};
  // Adding scaleX allows for the width of the last column's block. Empty text with spacing 4 and
  // scaleX 2 returns -2.
  return at(drawText(text, fontX, fontY, x, y, spacing, style, colour, fontBuffer, target) -
            spacing + scaleX);
}

int16_t drawTextPlain(const std::string& text, int16_t fontX, int16_t fontY, int16_t x, int16_t y,
                      int16_t spacing, uint8_t colour, BufferRef fontBuffer, BufferRef target) {
  const TextStyle style{Pen::Plain, 44, 8, 1, 1};
  return at(drawText(text, fontX, fontY, x, y, spacing, style, colour, fontBuffer, target) -
            spacing);
}

int16_t measureTextBold(const std::string& text, int16_t fontX, int16_t fontY, int16_t spacing,
                        BufferRef fontBuffer) {
  int16_t width = 0;
  const size_t length = textLength(text);
  for (size_t n = 0; n < length; ++n)
    width = at(width + glyphWidth(static_cast<uint8_t>(text[n]), fontX, fontY, fontBuffer) + 1);
  // Spacing is counted after the last character too, unlike in drawTextBold's result. Last columns
  // 5 and 2 with spacing 1 give 6 + 3 + 2 = 11, where the drawer returns 10.
  return at(width + spacing * static_cast<int>(length));
}

int16_t measureTextScaled(const std::string& text, int16_t fontX, int16_t fontY, int16_t spacing,
                          int16_t scaleX, BufferRef fontBuffer) {
  int16_t sum = 0;
  const size_t length = textLength(text);
  for (size_t n = 0; n < length; ++n)
    sum = at(sum + glyphWidth(static_cast<uint8_t>(text[n]), fontX, fontY, fontBuffer));
  // For one letter with last column 5, spacing 4 and scaleX 2 this gives 14, while drawTextScaled
  // returns 13. A space counts 8 * scaleX here but advances by 4 * scaleX when drawn.
  return at(spacing * static_cast<int>(length) + scaleX * sum);
}

namespace {

// Signed 16-bit division, truncating toward zero.
int16_t centredX(int16_t left, int16_t right, int16_t width) {
  // The sum wraps to 16 bits before it is halved. Columns 0 and 319 with width 100 give 109; a
  // width of 400 gives -40, so text that is too wide sticks out on both sides.
  return at(at(left + right - width) / 2);
}

}  // namespace

void drawTextCentred(const std::string& text, int16_t fontX, int16_t fontY, int16_t left,
                     int16_t right, int16_t y, int16_t spacing, int16_t scaleX, int16_t scaleY,
                     uint8_t colour, BufferRef fontBuffer, BufferRef target) {
  const int16_t x =
      centredX(left, right, measureTextScaled(text, fontX, fontY, spacing, scaleX, fontBuffer));
  drawTextScaled(text, fontX, fontY, x, y, spacing, scaleX, scaleY, colour, fontBuffer, target);
}

void drawTextCentredGlow(const std::string& text, int16_t fontX, int16_t fontY, int16_t left,
                         int16_t right, int16_t y, int16_t spacing, int16_t scaleX, int16_t scaleY,
                         uint8_t colour, BufferRef fontBuffer, BufferRef target) {
  const int16_t x =
      centredX(left, right, measureTextScaled(text, fontX, fontY, spacing, scaleX, fontBuffer));
  // The text has to be drawn first: its returned width sets the right edge of the filter, which
  // works on the pixels now in target.
  const int16_t w =
      drawTextScaled(text, fontX, fontY, x, y, spacing, scaleX, scaleY, colour, fontBuffer, target);
  // With y 20 and scaleY 2 the filter covers rows 20 to 40, four below the lowest row the glyphs
  // can reach.
  spreadFilter(at(x - 3), y, at(x + w), at(y + 8 * scaleY + 4), 255, target);
}

void drawTextCentredPlain(const std::string& text, int16_t fontX, int16_t fontY, int16_t left,
                          int16_t right, int16_t y, int16_t spacing, uint8_t colour,
                          BufferRef fontBuffer, BufferRef target) {
  // This measure lacks the extra pixel per character that drawTextPlain advances, so x comes out
  // slightly further right than the drawn width alone would give.
  const int16_t x =
      centredX(left, right, measureTextScaled(text, fontX, fontY, spacing, 1, fontBuffer));
  drawTextPlain(text, fontX, fontY, x, y, spacing, colour, fontBuffer, target);
}
