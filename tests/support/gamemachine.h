// A fresh headless machine as a program body finds it once the program frame has
// set up: the graphics mode, an allocated backBuffer, the pause factor at its start
// value and the generator at a chosen seed (library wormtestmachine).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/headless.h"
#include "tests/support/testsupport.h"

namespace testsupport {

// Sets up the current session as the frame does, from the state a run starts
// with (resetProgramState); stopGameMachine frees the backBuffer again (when one is
// still allocated).
void startGameMachine(uint32_t randomSeed);
void stopGameMachine();

// A session of its own, set up by startGameMachine while the object lives. options
// are the session's (script, the platform's seed, time limit); randomSeed seeds the
// game's generator.
class GameMachine {
 public:
  explicit GameMachine(uint32_t randomSeed = 7,
                       const pc::headless::Options& options = pc::headless::Options{});
  ~GameMachine();
  GameMachine(const GameMachine&) = delete;
  GameMachine& operator=(const GameMachine&) = delete;

 private:
  std::unique_ptr<pc::headless::Session> session_;
};

// A gtest fixture: a scratch directory and a GameMachine (seed 7) per test.
class GameMachineTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    startGameMachine(7);
  }
  void TearDown() override {
    stopGameMachine();
    HeadlessTest::TearDown();
  }
};

}  // namespace testsupport
