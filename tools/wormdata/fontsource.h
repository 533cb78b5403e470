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

// The programs' own glyph mapping and measures (gfxcore/font.h) read the font
// once canvas.h's placeFont has put it where loadFont would.

}  // namespace wormdata
