// The headless machine set up as the program frame leaves it.
#include "tests/support/gamemachine.h"

#include <stdexcept>

#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"

namespace testsupport {

void startGameMachine(uint32_t randomSeed) {
  // The reset comes first, so the buffer, mode, pause factor and seed set below build on a clean
  // state rather than being undone by it.
  resetProgramState();
  allocateBackBuffer();
  setGraphicsMode();
  frameDelayFactor = 1.2;
  seedRandom(randomSeed);
}

void stopGameMachine() {
  if (backBuffer != nullptr) freeBackBuffer();
}

GameMachine::GameMachine(uint32_t randomSeed, const pc::headless::Options& options)
    : session_(std::make_unique<pc::headless::Session>(options)) {
  startGameMachine(randomSeed);
}

GameMachine::~GameMachine() {
  // The buffer is freed while the session still exists, and only then does the session end.
  stopGameMachine();
  session_.reset();
}

namespace {

// A free function, because its result is needed as an argument of the base constructor, before any
// member of ScriptedMachine exists.
pc::headless::Options scriptOptions(const std::vector<pc::headless::ScriptEvent>& events,
                                    uint32_t seed) {
  pc::headless::Options options;
  options.script = events;
  options.seed = seed;
  options.maxMs = 3600000;
  return options;
}

}  // namespace

ScriptedMachine::ScriptedMachine(const std::vector<pc::headless::ScriptEvent>& events,
                                 uint32_t seed)
    : GameMachine(seed, scriptOptions(events, seed)) {}

uint16_t key(const std::string& name) {
  uint16_t word = 0;
  // A mistyped name throws here; otherwise it would go into a script as key word 0.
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

std::vector<uint8_t> blockFont() {
  std::vector<uint8_t> bytes;
  // Each byte is one column, so the font holds 44 * 8 = 352 bytes.
  for (int g = 1; g <= 44; ++g)
    for (int j = 0; j < 8; ++j) bytes.push_back(j < 4 ? 0xFF : 0x00);
  return bytes;
}

// Both corners count: (0, 0)-(4, 8) covers 5 * 9 = 45 pixels. Nothing is clipped, so the rectangle
// must lie inside the buffer.
int countColour(const uint8_t* pixels, uint8_t colour, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y) n += pixels[y * 320 + x] == colour;
  return n;
}

}  // namespace testsupport
