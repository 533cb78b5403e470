// Fuzz target: the data compiler's world source, with the shipped worlds beside it
// to include.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/sourcefuzz.h"
#include "tools/wormdata/canvas.h"
#include "tools/wormdata/worldsource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> picture;
  if (fuzzsupport::compileSource("worlds", data, size, wormdata::compileWorld, picture))
    fuzzsupport::require(picture.size() == wormdata::kPictureFileBytes,
                         "a world picture has 64001 bytes");
  return 0;
}
