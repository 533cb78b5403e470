// The font's review sheet: every glyph and the screens' texts drawn through each
// way the programs draw text, side by side in one PNG.
#pragma once

#include <string>

namespace wormdata {

// dataDir holds the font (temp.gly), the main palette (zorpal.pal) and the frame
// picture (temp.tmp); scale enlarges every pixel of the sheet.
bool renderFontSheet(const std::string& dataDir, const std::string& outPng, int scale,
                     std::string& error);

}  // namespace wormdata
