// The test player: the game's menu and play for the levels the editor made, run
// inside the data directory. No welcome screen, no briefings, no retry or ending
// screens and no secret level; a run plays levels 1 to the count in "mapedit.dat".
#include "wormtest/testplayer.h"

#include "frontend/menu.h"
#include "gfxcore/picture.h"
#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "platform/pc.h"
#include "play/playlevel.h"

uint8_t levelCount = 0;

namespace {

void readLevelCount() {
  pc::DosFile file;
  pc::dosOpenRead(file, "mapedit.dat");
  levelCount = pc::dosReadByte(file);
  pc::dosClose(file);
}

void testSetup() {
  frameDelayFactor = 1.2;
  seedRandom(pc::clockSeed());
  readLevelCount();
}

void startTestRun(uint8_t& levelNumber) { runTestCampaign(levelNumber, levelCount); }

void testBody() { mainMenu(FrontEnd{"", levelCount, startTestRun}); }

}  // namespace

// A death is followed at once by the retry set-up of the same level, a completed
// level by the full set-up of the next; nothing is shown between attempts. The run
// ends on Escape or past the last level, which is compared as a 16-bit number, so a
// count of 255 wraps the level to 0 and goes on.
void runTestCampaign(uint8_t& levelNumber, uint8_t count) {
  uint16_t score = 0;
  PlayResult result = PlaySecretOpened;
  const uint16_t end = static_cast<uint16_t>(count + 1);
  loadPicture("temp.tmp", backBuffer);
  copyScreen(backBuffer, display);
  do {
    result = playLevel(result, levelNumber, score, kTestFiles);
    if (result == PlayCompleted) {
      score = static_cast<uint16_t>(score + 100);
      ++levelNumber;
    }
  } while (result != PlayQuit && levelNumber != end);
  if (levelNumber == end) levelNumber = 1;
}

int wormtestProgram() { return runProgramFrame(testSetup, testBody); }
