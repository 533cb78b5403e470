// The story screens' game directory and headless machine.
#include "storyfixture.h"

#include <cstdlib>
#include <fstream>

namespace story {

namespace {

// Fills a scratch game directory with generated data, so that tests know every byte they load. The
// constructor writes the font, two one-colour pictures and four palettes, and writeLevel adds
// level files afterwards as a test asks for them. readRaw stands apart and loads a snapshot back
// as plain bytes.
std::vector<uint8_t> picture(uint8_t colour) { return std::vector<uint8_t>(64001, colour); }

std::vector<uint8_t> palette() {
  std::vector<uint8_t> bytes(768);
  // Each triple holds one repeated value, a grey that starts over after 64 entries: byte 191 is 63
  // and byte 192 is 0.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i / 3) % 64);
  return bytes;
}

}  // namespace

GameDirectory::GameDirectory() {
  write("zrvdata/temp.gly", testsupport::blockFont());
  write("zrvdata/temp.tmp", picture(kFrameColour));
  write("zrvdata/zor1.1", picture(kWorldColour));
  for (const char* name : {"zorpal.pal", "zorpal1.pal", "zorpfx.pal", "zorpfx1.pal"}) {
    write(std::string("zrvdata/") + name, palette());
  }
}

void GameDirectory::writeLevel(uint8_t n, const FixtureLevel& level) const {
  std::vector<uint8_t> bytes;
  bytes.reserve(kLevelFileBytes);
  // Eight header bytes come before the grid. The pair 10, 10 is the worm's start, which puts it
  // next to the fruit below.
  bytes.assign({1, 0, level.pointNeeded, 1, 5, 10, 10, 0});
  CellGrid grid;
  for (int x = 1; x <= kGridWidth; ++x) {
    for (int y = 1; y <= kGridHeight; ++y) {
      if (x == 1 || y == 1 || x == kGridWidth || y == kGridHeight) grid.at(x, y) = 3;
    }
  }
  grid.at(11, 10) = 1;
  if (level.wallAfterFruit) grid.at(12, 10) = 3;
  bytes.insert(bytes.end(), std::begin(grid.cells), std::end(grid.cells));
  write("levels/zorlev." + std::to_string(n), bytes);
}

std::vector<uint8_t> readRaw(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace story
