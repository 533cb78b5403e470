// World pictures from their readable sources: tiles, textures, digit strip,
// settings and field art of one world, compiled into a 64001-byte picture file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wormdata {

// Compiles the world source at sourcePath into picture (64001 bytes). On a fault
// returns false with error naming the file, the line and the fault.
bool compileWorld(const std::string& sourcePath, std::vector<uint8_t>& picture, std::string& error);

}  // namespace wormdata
