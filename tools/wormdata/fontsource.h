// The font from its text art: each glyph an 8 x 8 drawing, compiled into the
// font file of 8-byte glyph records (byte j = column j, bit k = row k).
//
// Source syntax:
//   glyph N LABEL...      N counts up from 1; the label is free text
//   ........              then exactly 8 rows of exactly 8 characters:
//   .XXXX...              "." (or " ") is background, "X" (or "#") is ink
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wormdata {

bool compileFontSource(const std::string& path, std::vector<uint8_t>& font, std::string& error);

// The glyph number that the programs draw for a character: letters 1..26,
// digits 27..36, any other code itself.
uint8_t fontGlyphIndex(uint8_t ch);
// The index of the last lit column of glyph g (1-based) in a font file, 0 when none.
int fontGlyphLastColumn(const std::vector<uint8_t>& font, int g);

}  // namespace wormdata
