// Fuzz target: a level file read through the DOS file layer; the data tools'
// decoder must agree with it on every file.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzsupport.h"
#include "platform/headless.h"
#include "play/levelfile.h"
#include "tools/wormdata/levelsource.h"

namespace {

// Compared field by field, so a field added to LevelHeader goes unchecked until it is named here
// too.
bool sameHeader(const LevelHeader& a, const LevelHeader& b) {
  return a.world == b.world && a.pointNumber == b.pointNumber && a.pointNeeded == b.pointNeeded &&
         a.pointAdd == b.pointAdd && a.wormLength == b.wormLength && a.startX == b.startX &&
         a.startY == b.startY && a.flags == b.flags;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Must come before the write and the read, since both use the bare file name, relative to the
  // current directory.
  const fuzzsupport::InDirectory inScratch(fuzzsupport::scratchDir());
  const std::string name = levelFileName(1);
  fuzzsupport::writeInput(name, data, size);

  pc::headless::Session session;
  LevelHeader header;
  CellGrid grid;
  const int code = pc::headless::exitCodeOf([&] { readLevelFile(name, header, grid); });

  wormdata::Level decoded;
  // The decoder gets the input from memory and the game's reader gets it from the file, so the two
  // results are reached separately.
  const bool whole = wormdata::decodeLevel(fuzzsupport::bytesOf(data, size), decoded);
  fuzzsupport::require(whole == (size >= static_cast<size_t>(kLevelFileBytes)),
                       "the tools' decoder takes exactly the files of 1908 bytes or more");
  // With 1907 bytes whole is false and the code must be 100; with 1908 or more it must be -1, and
  // the bytes past the level are accepted.
  fuzzsupport::require(whole ? code == -1 : code == 100,
                       "a whole level reads, a short one is run-time error 100");
  // A short file ends here, as neither reader has a full level to compare.
  if (whole) {
    fuzzsupport::require(sameHeader(header, decoded.header), "both readers give the same header");
    fuzzsupport::require(
        std::equal(std::begin(grid.cells), std::end(grid.cells), std::begin(decoded.grid.cells)),
        "both readers give the same cells");
  }
  return 0;
}
