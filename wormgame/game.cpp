// The body of wormgame: the frame with the game's set-up, the welcome screen and
// the main menu, whose "start game" runs the campaign.
#include "wormgame/game.h"

#include "frontend/menu.h"
#include "gfxcore/programframe.h"
#include "platform/pc.h"
#include "wormgame/campaign.h"
#include "wormgame/welcome.h"

namespace {

// The options screen raises the level only while it is below this bound.
constexpr uint8_t kOptionsLevelBound = 37;

void gameSetup() {
  frameDelayFactor = 1.2;
  seedRandom(pc::clockSeed());
}

void gameBody() {
  welcomeScreen();
  mainMenu(FrontEnd{"zrvdata\\", kOptionsLevelBound, runCampaign});
}

}  // namespace

int wormgameProgram() { return runProgramFrame(gameSetup, gameBody); }
