// The frame every program runs in, the global pause factor and the one random
// generator of the program.
#include "gfxcore/programframe.h"

#include "gfxcore/font.h"
#include "gfxcore/palette.h"
#include "gfxcore/primitives.h"
#include "gfxcore/screen.h"
#include "platform/pc.h"

double frameDelayFactor = 1.2;

namespace {

uint32_t randomSeed = 0;

}  // namespace

void seedRandom(uint32_t seed) { randomSeed = seed; }

void resetProgramState() {
  forgetBackBuffer();
  clearWorkPalette();
  forgetLoadedFont();
  frameDelayFactor = 1.2;
  randomSeed = 0;
}

// A 32-bit linear congruential generator; the draw takes the high part of seed * n,
// so every value 0 .. n - 1 is equally likely to within 2^-32.
uint16_t Random(uint16_t n) {
  randomSeed = randomSeed * 134775813u + 1u;
  return static_cast<uint16_t>((static_cast<uint64_t>(randomSeed) * n) >> 32);
}

void scaledDelay(double k) {
  int32_t ms = nearest(frameDelayFactor * k);
  if (ms < 0) ms = 0;
  if (ms > 65535) ms = 65535;
  pc::delayMs(static_cast<uint16_t>(ms));
}

int runProgramFrame(void (*setup)(), void (*body)()) {
  resetProgramState();
  allocateBackBuffer();
  setGraphicsMode();
  if (setup != nullptr) setup();
  if (body != nullptr) body();
  setTextMode();
  freeBackBuffer();
  return 0;
}
