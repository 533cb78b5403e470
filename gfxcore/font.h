// The bitmap font file, loaded as a strip of pixels into a buffer, and every way of
// drawing, measuring and centring text with it.
//
// The strip: glyph g (1 ..) is the pixel column fontX + g of fontBuffer, rows
// fontY .. fontY + 7; the pixel of row fontY + j is column j of the glyph, its bit k
// the glyph's row k. Texts are cut to 255 characters. The drawers return the width
// they drew, in pixels from x; a character with no glyph in the drawer's range only
// advances. Letters map to glyphs 1..26 in either case, digits to 27..36; every other
// character is its own code: "%" .. "," (37..44) are the glyphs after the digits,
// and "!" .. "$" (33..36) share the glyphs of "6" .. "9".
#pragma once

#include <cstdint>
#include <string>

#include "gfxcore/screen.h"

// The most glyphs a strip holds: every place the programs load the font leaves
// room for 45 (the strip at fontX 274 ends at column 319), and the texts use 1..40.
inline constexpr int kFontStripGlyphs = 45;
// A font file of 8-byte glyph records (glyph 1 first) into the strip; a trailing
// partial record is left out, and so is every record past kFontStripGlyphs, unread:
// a file of any size loads in the same few reads. A missing file is run-time
// error 2. Until the next load, glyphs past the ones loaded read as empty.
void loadFont(const std::string& path, int16_t fontX, int16_t fontY, BufferRef fontBuffer);
// No font loaded: every glyph 1..255 is read from the strip as it lies.
void forgetLoadedFont();
// The glyph of a character, as above.
uint8_t glyphIndex(uint8_t ch);
// 8 for a space, 2 for ".", else the number of the glyph's last column that has a
// lit pixel (0..7; 0 also for an empty glyph): one less than its inked width.
uint8_t glyphWidth(uint8_t ch, int16_t fontX, int16_t fontY, BufferRef fontBuffer);
// The 2 x 2 block (x, y) .. (x + 1, y + 1).
void plotBoldPixel(int16_t x, int16_t y, uint8_t colour, BufferRef target);
// The (w + 1) x (h + 1) block (x, y) .. (x + w, y + h), both corners included;
// nothing when w or h is negative.
void plotBlock(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t colour, BufferRef target);
// Text with its top left at (x, y) of target. Each character advances by its last
// lit column (times scaleX for the scaled drawer) + spacing + 1; a space advances 8
// (scaled: 4 * scaleX); "." is one pen dot on row 7 that advances 2. Bold: glyphs
// 1..41 with a 2 x 2 pen; returns the cursor less spacing. Scaled: glyphs 1..44,
// glyph pixel (j, k) a plotBlock(scaleX, scaleY) at (x + j * scaleX, y + k * scaleY);
// returns the cursor less spacing plus scaleX. Plain: glyphs 1..44, one pixel each;
// returns the cursor less spacing.
int16_t drawTextBold(const std::string& text, int16_t fontX, int16_t fontY, int16_t x, int16_t y,
                     int16_t spacing, uint8_t colour, BufferRef fontBuffer, BufferRef target);
int16_t drawTextScaled(const std::string& text, int16_t fontX, int16_t fontY, int16_t x, int16_t y,
                       int16_t spacing, int16_t scaleX, int16_t scaleY, uint8_t colour,
                       BufferRef fontBuffer, BufferRef target);
int16_t drawTextPlain(const std::string& text, int16_t fontX, int16_t fontY, int16_t x, int16_t y,
                      int16_t spacing, uint8_t colour, BufferRef fontBuffer, BufferRef target);
// Widths for centring, which differ a little from what the drawers return. Bold:
// the sum of glyphWidth + 1 over the characters, plus spacing per character.
// Scaled: spacing per character plus scaleX times the sum of glyphWidth.
int16_t measureTextBold(const std::string& text, int16_t fontX, int16_t fontY, int16_t spacing,
                        BufferRef fontBuffer);
int16_t measureTextScaled(const std::string& text, int16_t fontX, int16_t fontY, int16_t spacing,
                          int16_t scaleX, BufferRef fontBuffer);
// Scaled text at row y, centred between the columns left and right: x is
// (left + right - measureTextScaled) / 2 in 16-bit arithmetic, truncated toward 0.
// Glow: then spreadFilter(x - 3, y, x + width drawn, y + 8 * scaleY + 4, 255) on
// target. Plain: measured as scaled with scaleX 1, drawn with drawTextPlain.
void drawTextCentred(const std::string& text, int16_t fontX, int16_t fontY, int16_t left,
                     int16_t right, int16_t y, int16_t spacing, int16_t scaleX, int16_t scaleY,
                     uint8_t colour, BufferRef fontBuffer, BufferRef target);
void drawTextCentredGlow(const std::string& text, int16_t fontX, int16_t fontY, int16_t left,
                         int16_t right, int16_t y, int16_t spacing, int16_t scaleX, int16_t scaleY,
                         uint8_t colour, BufferRef fontBuffer, BufferRef target);
void drawTextCentredPlain(const std::string& text, int16_t fontX, int16_t fontY, int16_t left,
                          int16_t right, int16_t y, int16_t spacing, uint8_t colour,
                          BufferRef fontBuffer, BufferRef target);

// How a screen sets a piece of text, named once per screen with designated
// initialisers ({.spacing = 4, .scaleX = 2, .scaleY = 2, .colour = 65}); the
// overloads below pass its fields in the places of the positional arguments.
struct TextLook {
  int16_t spacing = 0;  // pixels between characters beyond their own advance
  int16_t scaleX = 1;
  int16_t scaleY = 1;
  uint8_t colour = 0;
};

inline int16_t drawTextScaled(const std::string& text, int16_t fontX, int16_t fontY, int16_t x,
                              int16_t y, const TextLook& look, BufferRef fontBuffer,
                              BufferRef target) {
  return drawTextScaled(text, fontX, fontY, x, y, look.spacing, look.scaleX, look.scaleY,
                        look.colour, fontBuffer, target);
}
inline void drawTextCentred(const std::string& text, int16_t fontX, int16_t fontY, int16_t left,
                            int16_t right, int16_t y, const TextLook& look, BufferRef fontBuffer,
                            BufferRef target) {
  drawTextCentred(text, fontX, fontY, left, right, y, look.spacing, look.scaleX, look.scaleY,
                  look.colour, fontBuffer, target);
}
inline void drawTextCentredGlow(const std::string& text, int16_t fontX, int16_t fontY, int16_t left,
                                int16_t right, int16_t y, const TextLook& look,
                                BufferRef fontBuffer, BufferRef target) {
  drawTextCentredGlow(text, fontX, fontY, left, right, y, look.spacing, look.scaleX, look.scaleY,
                      look.colour, fontBuffer, target);
}
