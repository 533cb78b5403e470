// The headless machine set up as the program frame leaves it.
#include "tests/support/gamemachine.h"

#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"

namespace testsupport {

void startGameMachine(uint32_t randomSeed) {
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
  stopGameMachine();
  session_.reset();
}

}  // namespace testsupport
