// A fresh headless machine as a program body finds it once the program frame has
// set up: the graphics mode, an allocated backBuffer, the pause factor at its start
// value and the generator at a chosen seed (library wormtestmachine). Also what the
// tests of the drawing and text layers give such a machine: keys and snapshots at
// virtual times, and a font of solid blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// A GameMachine whose session runs events as its script, for up to an hour of
// virtual time, with seed for both the platform and the game's generator.
class ScriptedMachine : public GameMachine {
 public:
  explicit ScriptedMachine(const std::vector<pc::headless::ScriptEvent>& events = {},
                           uint32_t seed = 1);
};

// The BIOS word of a key as the script names it ("Alt+Up", "Right", "Esc", "a").
uint16_t key(const std::string& name);
pc::headless::ScriptEvent keyAt(uint64_t timeMs, const std::string& name);
pc::headless::ScriptEvent snapAt(uint64_t timeMs, const std::string& file);

// A font file of glyphs 1 to 44, each four lit columns of eight rows: drawn bold,
// every glyph is a solid block 5 wide and 9 high.
std::vector<uint8_t> blockFont();

// How many pixels of a 320-wide screen in the rectangle (x1, y1)-(x2, y2) hold colour.
int countColour(const uint8_t* pixels, uint8_t colour, int x1, int y1, int x2, int y2);

}  // namespace testsupport
