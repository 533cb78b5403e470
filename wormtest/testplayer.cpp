// The test player: the game's menu and play for the levels the editor made, run
// inside the data directory. No welcome screen, no briefings, no retry or ending
// screens and no secret level; a run plays levels 1 to the count in "mapedit.dat".
#include "wormtest/testplayer.h"

#include "frontend/menu.h"
#include "gfxcore/picture.h"
#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "platform/pc.h"
#include "play/levelfile.h"
#include "play/playlevel.h"
#include "play/playstate.h"

uint8_t levelCount = 0;
uint8_t startLevel = 1;

namespace {

void testSetup() {
  frameDelayFactor = 1.2;
  seedRandom(pc::clockSeed());
  levelCount = readLevelCount();
}

void startTestRun(uint8_t& levelNumber) { runTestCampaign(levelNumber, levelCount); }

void testBody() { mainMenu(FrontEnd{"", levelCount, startTestRun, startLevel}); }

// Reads what was typed since the attempt's last key and tells whether Escape was
// among it. A death overrides the key of its tick and the retry set-up drops the
// rest, so without this look a level that kills the worm in its first tick (a start
// on an obstacle or off the grid) could never be left. The keys read here would
// have been dropped by that set-up all the same.
bool escapeTypedSinceDeath() {
  bool escape = false;
  while (pc::keyPressed()) {
    const uint8_t key = pc::readKey();
    if (key == 0) {
      if (pc::keyPressed()) pc::readKey();  // the scan code of an extended key
    } else if (key == kKeyEscape) {
      escape = true;
    }
  }
  return escape;
}

}  // namespace

// A death is followed at once by the retry set-up of the same level, a completed
// level by the full set-up of the next; nothing is shown between attempts. The run
// ends on Escape (also one typed while the worm dies) or past the last level, which is compared as
// a 16-bit number, so a count of 255 wraps the level to 0 and goes on.
void runTestCampaign(uint8_t& levelNumber, uint8_t count) {
  uint16_t score = 0;
  PlayResult result = PlaySecretOpened;
  const uint16_t end = static_cast<uint16_t>(count + 1);
  loadPicture("temp.tmp", backBuffer);
  copyScreen(backBuffer, display);
  do {
    result = playLevel(result, levelNumber, score, kTestFiles);
    if (result == PlayDied && escapeTypedSinceDeath()) result = PlayQuit;
    if (result == PlayCompleted) {
      score = static_cast<uint16_t>(score + 100);
      ++levelNumber;
    }
  } while (result != PlayQuit && levelNumber != end);
  if (levelNumber == end) levelNumber = 1;
}

int wormtestProgram() { return runProgramFrame(testSetup, testBody); }
