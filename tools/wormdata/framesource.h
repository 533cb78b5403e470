// The frame picture (and any other full-screen picture) from drawing commands,
// compiled into a 64001-byte picture file. Commands run in order on a black
// picture; coordinates are pixels, both corners included, colours are indices.
// A source draws at least once, and its last line ends with a line break.
//
//   font FILE                                 glyph source for the text commands
//   fill X1 Y1 X2 Y2 C
//   speckle X1 Y1 X2 Y2 C1 C2 SEED            random indices C1..C2
//   gradient X1 Y1 X2 Y2 C1 C2 down|across    index ramp from C1 to C2
//   line X1 Y1 X2 Y2 C
//   bevel X1 Y1 X2 Y2 LIGHT DARK              top and left LIGHT, bottom and right DARK
//   pixel X Y C
//   text X Y SPACING SCALEX SCALEY C "WORDS"
//   centre LEFT RIGHT Y SPACING SCALEX SCALEY C "WORDS"
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wormdata {

bool compilePictureSource(const std::string& path, std::vector<uint8_t>& picture,
                          std::string& error);

}  // namespace wormdata
