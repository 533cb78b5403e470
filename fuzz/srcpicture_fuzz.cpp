// Fuzz target: the data compiler's picture source (the frame picture's drawing
// commands), with the shipped font source beside it for its text.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/sourcefuzz.h"
#include "tools/wormdata/canvas.h"
#include "tools/wormdata/framesource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> picture;
  if (fuzzsupport::compileSource("frame", data, size, wormdata::compilePictureSource, picture))
    fuzzsupport::require(picture.size() == wormdata::kPictureFileBytes,
                         "a picture file has 64001 bytes");
  return 0;
}
