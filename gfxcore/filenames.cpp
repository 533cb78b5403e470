// The names of numbered data files.
#include "gfxcore/filenames.h"

#include <string>

std::string numberedName(const std::string& prefix, uint8_t n) {
  std::string name = prefix + std::to_string(n);
  if (name.size() > 255) name.resize(255);
  return name;
}
