// The story screens' game directory and headless machine.
#include "storyfixture.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace story {

uint16_t key(const std::string& name) {
  uint16_t word = 0;
  if (!pc::headless::keyWordOf(name, word)) throw std::invalid_argument("unknown key " + name);
  return word;
}

pc::headless::ScriptEvent keyAt(uint64_t timeMs, const std::string& name) {
  pc::headless::ScriptEvent e;
  e.kind = pc::headless::ScriptEvent::Key;
  e.timeMs = timeMs;
  e.keyWord = key(name);
  return e;
}

pc::headless::ScriptEvent snapAt(uint64_t timeMs, const std::string& file) {
  pc::headless::ScriptEvent e;
  e.kind = pc::headless::ScriptEvent::Snap;
  e.timeMs = timeMs;
  e.file = file;
  return e;
}

namespace {

std::vector<uint8_t> picture(uint8_t colour) { return std::vector<uint8_t>(64001, colour); }

std::vector<uint8_t> palette() {
  std::vector<uint8_t> bytes(768);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i / 3) % 64);
  return bytes;
}

// Glyphs 1 .. 44, each four lit columns of eight rows: bold width 3, drawn 5 x 9.
std::vector<uint8_t> font() {
  std::vector<uint8_t> bytes;
  for (int g = 1; g <= 44; ++g) {
    for (int j = 0; j < 8; ++j) bytes.push_back(j < 4 ? 0xFF : 0x00);
  }
  return bytes;
}

}  // namespace

GameDirectory::GameDirectory() {
  write("zrvdata/temp.gly", font());
  write("zrvdata/temp.tmp", picture(kFrameColour));
  write("zrvdata/zor1.1", picture(kWorldColour));
  for (const char* name : {"zorpal.pal", "zorpal1.pal", "zorpfx.pal", "zorpfx1.pal"}) {
    write(std::string("zrvdata/") + name, palette());
  }
}

void GameDirectory::writeLevel(uint8_t n, const FixtureLevel& level) const {
  std::vector<uint8_t> bytes;
  bytes.reserve(kLevelFileBytes);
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

namespace {

pc::headless::Options storyOptions(const std::vector<pc::headless::ScriptEvent>& events,
                                   uint32_t seed) {
  pc::headless::Options options;
  options.script = events;
  options.seed = seed;
  options.maxMs = 3600000;
  return options;
}

}  // namespace

Machine::Machine(const std::vector<pc::headless::ScriptEvent>& events, uint32_t seed)
    : GameMachine(seed, storyOptions(events, seed)) {}

std::vector<uint8_t> readRaw(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int countColour(const uint8_t* pixels, uint8_t colour, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int x = x1; x <= x2; ++x) {
    for (int y = y1; y <= y2; ++y) n += pixels[y * 320 + x] == colour;
  }
  return n;
}

}  // namespace story
