// Fuzz target: the data compiler's palette source, on its own or with a base.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/sourcefuzz.h"
#include "tools/wormdata/palettesource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> palette;
  if (!fuzzsupport::compileSource("palettes", data, size, wormdata::compilePaletteSource, palette))
    return 0;
  fuzzsupport::require(palette.size() == 768, "a palette file has 768 bytes");
  fuzzsupport::require(
      std::all_of(palette.begin(), palette.end(), [](uint8_t c) { return c <= 63; }),
      "every component of a compiled palette is 0..63");
  return 0;
}
