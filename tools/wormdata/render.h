// Review pictures: a level composed as the play screen shows it after its
// set-up, a world's tiles, textures, digits and field enlarged, and a picture
// file as it stands; and the readers of picture and palette files they use.
#pragma once

#include <string>
#include <vector>

#include "tools/wormdata/canvas.h"

namespace wormdata {

// A picture file (a world picture, the frame picture) into the canvas, and a
// palette file as its 768 bytes of 6-bit components; a missing, unreadable or
// short file is refused with "FILE: fault".
bool loadPictureFile(const std::string& path, Canvas& canvas, std::string& error);
bool loadPaletteFile(const std::string& path, std::vector<uint8_t>& palette, std::string& error);

// dataDir holds the world pictures, the palettes, the font and the frame picture.
bool renderLevel(const std::string& levelPath, const std::string& dataDir,
                 const std::string& outPng, int scale, std::string& error);
bool renderWorld(const std::string& worldPath, const std::string& palettePath,
                 const std::string& outPng, int scale, std::string& error);
bool renderPicture(const std::string& picturePath, const std::string& palettePath,
                   const std::string& outPng, int scale, std::string& error);

}  // namespace wormdata
