// Names of the data files the game's own screens read, relative to the game directory.
#pragma once

#include <string>

#include "play/playlevel.h"

inline std::string gameDataFile(const char* name) {
  return std::string(kGameFiles.dataPrefix) + name;
}

inline std::string gameFontFile() { return gameDataFile("temp.gly"); }
inline std::string gamePaletteFile() { return gameDataFile("zorpal.pal"); }
inline std::string gameFramePicture() { return gameDataFile("temp.tmp"); }
