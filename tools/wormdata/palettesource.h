// Palettes from their readable description, compiled into the 768-byte palette
// file (red, green, blue of entries 0..255, each 0..63).
//
// Source syntax:
//   base FILE                 start from another palette source (first line only)
//   ramp                      then anchor lines "INDEX R G B" with rising indices;
//   0 0 0 0                   the entries between two anchors are interpolated
//   48 63 63 44               linearly and rounded
//   entry INDEX R G B         one entry
//   loop FIRST LAST hue turn H0 TURNS | hue wave H1 H2 CYCLES
//        bright LOW HIGH CYCLES sat S
//                             a closed colour loop for palette cycling: with
//                             t = (i - FIRST) / (LAST - FIRST + 1), the hue turns
//                             TURNS times from H0 degrees, or swings between H1
//                             and H2 CYCLES times; the brightness (0..1) follows a
//                             triangle wave from LOW up to HIGH and back, CYCLES
//                             times; S is the saturation (0..1). The loop's
//                             numbers are decimals (no exponent, no "nan"), hues
//                             within -3600..3600 degrees, counts of turns and
//                             cycles within -1000..1000
// Without a base every entry must be given once; with one, entries may be given
// again to replace the base's, but not twice in the same file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wormdata {

bool compilePaletteSource(const std::string& path, std::vector<uint8_t>& palette,
                          std::string& error);

}  // namespace wormdata
