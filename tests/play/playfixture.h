// Small data files for the play tests, written into a fresh temporary directory
// that becomes the current directory: a world picture with known tiles, textures,
// digits and settings, the four palette files, a font and level files, laid out
// both as the test player sees them (bare names) and as the game does
// (levels\ and zrvdata\).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <initializer_list>

#include "play/levelfile.h"
#include "play/playlevel.h"
#include "play/playstate.h"
#include "tests/support/gamemachine.h"
#include "tests/support/testsupport.h"

namespace playfixture {

// Pixel values of the fixture world picture.
inline constexpr uint8_t kFruitColour[3] = {0, 10, 11};  // tiles 1 and 2
inline uint8_t obstacleColour(int tile) { return static_cast<uint8_t>(100 + tile); }
inline constexpr uint8_t kHeadColourBase = 200;  // tile t (57..62): 200 + t - 56
inline constexpr uint8_t kBodyColour = 207;      // tile 63
inline constexpr int kHollowTile = 5;            // its centre and first row are 0
inline uint8_t textureA(int i, int j) { return static_cast<uint8_t>(20 + (i + j) % 16); }
inline uint8_t textureB(int i, int j) { return static_cast<uint8_t>(40 + (3 * i + j) % 16); }
// Digit d of the strip, column c (0..11) and row r (0..11) of its 12 x 12 block.
uint8_t digitPixel(int d, int c, int r);

struct World {
  uint16_t timeLimit = 300;  // the settings pixels (worldpicture.h)
  uint8_t scoreOffset = 4;
  uint8_t fieldColour = 0;  // what the picture holds in the field area
};

// A picture of 64001 bytes (or shorter, to provoke a read past the end).
std::vector<uint8_t> worldPicture(const World& world);

// The palette file name's own pattern, so a test can tell which file was loaded.
std::vector<uint8_t> paletteBytes(int which);

// The flags byte with the named bits set: LevelHeader{..., .flags = flags({timeLeft})}.
constexpr uint8_t flags(std::initializer_list<LevelFlagBit> bits) {
  uint8_t byte = 0;
  for (LevelFlagBit bit : bits) byte = static_cast<uint8_t>(byte | (1u << bit));
  return byte;
}
// A grid closed by obstacles of code 3 along its border.
CellGrid walledGrid();
std::vector<uint8_t> levelBytes(const LevelHeader& header, const CellGrid& grid);

// A scratch directory made the current one for the fixture's lifetime, with the
// subdirectories levels and zrvdata.
class Directory : public testsupport::ScratchDirectory {
 public:
  Directory();

  // World 1, the palettes and the font, at both places.
  void writeData(const World& world = World{}) const;
  // Level n at both places.
  void writeLevel(uint8_t n, const LevelHeader& header, const CellGrid& grid) const;
};

// A fresh headless machine in the graphics mode with a backBuffer, the pause
// factor at its start value and the generator at seed 7 unless told.
using Machine = testsupport::GameMachine;

// A key as the BIOS delivers it: a character, or an extended key (character 0).
uint16_t charKey(uint8_t c);
uint16_t extendedKey(uint8_t scan);
using ::kScanDown;
using ::kScanLeft;
using ::kScanRight;
using ::kScanUp;

// Runs one tick as playLevel does, the closing pause included; true at the end.
bool tickOnce(PlayState& state, uint16_t& score);

// Cells of the grid that hold a worm (1..199).
int wormCells(const PlayState& state);

// A gtest fixture for one attempt at a level, tick by tick: the fixture's data
// files in a scratch directory, a fresh machine, the level's state and the score.
class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override { dir.writeData(world); }

  // Writes level n and runs its set-up (a waiting key drops the set-up's pauses).
  void start(const LevelHeader& h, const CellGrid& g, uint8_t levelNumber = 1,
             const PlayFiles& files = kTestFiles);
  // Types key (if any) and runs one tick; true when the attempt ended.
  bool tick(uint16_t key = 0);
  // Runs ticks with no key until the attempt ends or limit ticks have passed: the
  // tick it ended on, or 0.
  int runUntilEnd(int limit);
  // Ends the attempt as the level loop does, for level levelNumber.
  PlayResult finish(uint8_t levelNumber = 1, const PlayFiles& files = kTestFiles);

  World world;
  Directory dir;
  Machine machine;
  PlayState state;
  uint16_t score = 0;
  uint8_t level = 1;
};

}  // namespace playfixture
