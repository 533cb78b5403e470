// Fuzz target: the data compiler's font source (glyphs as text art).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/sourcefuzz.h"
#include "tools/wormdata/fontsource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> font;
  if (fuzzsupport::compileSource("font", data, size, wormdata::compileFontSource, font))
    fuzzsupport::require(font.size() % 8 == 0, "a font file is whole 8-byte glyph records");
  return 0;
}
