// Review pictures: a level composed as the play screen shows it after its
// set-up, a world's tiles, textures, digits and field enlarged, and a picture
// file as it stands.
#pragma once

#include <string>

namespace wormdata {

// dataDir holds the world pictures, the palettes, the font and the frame picture.
bool renderLevel(const std::string& levelPath, const std::string& dataDir,
                 const std::string& outPng, int scale, std::string& error);
bool renderWorld(const std::string& worldPath, const std::string& palettePath,
                 const std::string& outPng, int scale, std::string& error);
bool renderPicture(const std::string& picturePath, const std::string& palettePath,
                   const std::string& outPng, int scale, std::string& error);

}  // namespace wormdata
