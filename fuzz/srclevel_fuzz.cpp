// Fuzz target: the data compiler's level source parser. A level it takes survives
// the way through its canonical text and through the level file unchanged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzzsupport.h"
#include "tools/wormdata/levelsource.h"

namespace {

// Levels are compared by their encoded bytes, so a field that encodeLevel does not write plays no
// part in the result.
bool sameLevel(const wormdata::Level& a, const wormdata::Level& b) {
  return wormdata::encodeLevel(a) == wormdata::encodeLevel(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = "fuzz.txt";
  wormdata::Level level;
  std::string error;
  // The path is only a label here, since the text is passed in as lines; a refusal must therefore
  // begin with "fuzz.txt:".
  if (!wormdata::parseLevelSource(path, fuzzsupport::linesOf(data, size), level, error)) {
    fuzzsupport::require(error.rfind(path + ":", 0) == 0, "a refusal names the file");
    return 0;
  }
  const std::vector<uint8_t> file = wormdata::encodeLevel(level);
  fuzzsupport::require(file.size() == static_cast<size_t>(kLevelFileBytes),
                       "a level file has 1908 bytes");
  wormdata::Level decoded;
  // The && keeps decoded from being compared unless decodeLevel reported success.
  fuzzsupport::require(wormdata::decodeLevel(file, decoded) && sameLevel(level, decoded),
                       "a level file decodes to the level it was made from");

  const std::string canonical = wormdata::formatLevelSource(level);
  wormdata::Level again;
  const auto lines =
      fuzzsupport::linesOf(reinterpret_cast<const uint8_t*>(canonical.data()), canonical.size());
  // The second parse is compared with the first level, not with the input text, so layout the
  // canonical form drops is no failure.
  fuzzsupport::require(wormdata::parseLevelSource(path, lines, again, error),
                       "the canonical text of a level parses");
  fuzzsupport::require(sameLevel(level, again), "the canonical text gives the same level");
  return 0;
}
