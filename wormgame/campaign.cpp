// The campaign driver of "start game": plays the levels from the chosen one on,
// a briefing before each new level and a remark after each death, keeps the score
// of the run, takes the secret level's detour past level 5 and ends with the
// ending screen after level 39.
#include "wormgame/campaign.h"

#include "gfxcore/picture.h"
#include "gfxcore/screen.h"
#include "play/playlevel.h"
#include "wormgame/briefing.h"
#include "wormgame/endscreens.h"
#include "wormgame/gamepaths.h"

namespace {

constexpr uint8_t kLevelAfterSecret = 5;  // advanced to 6 at once: level 5 is passed over
constexpr uint8_t kCampaignFinished = 40;
constexpr uint16_t kLevelBonus = 100;

}  // namespace

uint16_t playCampaign(uint8_t& levelNumber) {
  uint16_t score = 0;
  uint8_t result = PlaySecretOpened;
  // Level 1's briefing ends by showing the frame picture itself.
  if (levelNumber > 1) {
    loadPicture(gameFramePicture(), backBuffer);
    copyScreen(backBuffer, display);
  }
  do {
    if (result == PlaySecretOpened || result == PlayCompleted) {
      showBriefing(levelNumber);
    } else {
      showRetryScreen();
    }
    result = playLevel(result, levelNumber, score, kGameFiles);
    if (levelNumber == kSecretLevel && result == PlayCompleted) levelNumber = kLevelAfterSecret;
    if (result == PlayCompleted) {
      score = static_cast<uint16_t>(score + kLevelBonus);
      ++levelNumber;
    }
  } while (result != PlayQuit && levelNumber != kCampaignFinished);
  if (levelNumber == kCampaignFinished) {
    levelNumber = 1;
    showEnding();
  }
  return score;
}

void runCampaign(uint8_t& levelNumber) { playCampaign(levelNumber); }
