// A small game directory for the story screens and the campaign: a font whose
// glyphs are solid 4 x 8 blocks, the palettes, a frame picture of one colour, a
// world picture and level files, in a fresh temporary directory that is the
// current one while the fixture lives. Also a headless machine with a back buffer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "play/levelfile.h"
#include "tests/support/gamemachine.h"
#include "tests/support/testsupport.h"

namespace story {

inline constexpr uint8_t kFrameColour = 77;  // every pixel of the fixture's temp.tmp
inline constexpr uint8_t kWorldColour = 50;  // every pixel of the fixture's world picture

using testsupport::countColour;
using testsupport::key;
using testsupport::keyAt;
using testsupport::snapAt;

// A level closed by walls of code 3, the worm at (10, 10) facing a fruit at (11, 10).
// With wallAfterFruit the cell (12, 10) is a wall too, so a worm that eats the
// fruit and goes on dies.
struct FixtureLevel {
  uint8_t pointNeeded = 1;
  bool wallAfterFruit = false;
};

// A scratch directory (the current one while it lives) holding zrvdata/ with the
// fixture's font, palettes, frame picture and world picture.
class GameDirectory : public testsupport::ScratchDirectory {
 public:
  GameDirectory();
  void writeLevel(uint8_t n, const FixtureLevel& level = FixtureLevel{}) const;
};

// A headless machine in graphics mode with an allocated back buffer, the game's
// speed and a seeded generator; events are the script of the session, which may
// run for an hour of virtual time.
using Machine = testsupport::ScriptedMachine;

// The display as the last snapshot file of that name holds it (the .raw format).
std::vector<uint8_t> readRaw(const std::string& file);

}  // namespace story
