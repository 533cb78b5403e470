// A player's own level in their campaign: put-level checks a level file with
// every rule a campaign level must pass and makes it campaign level N of the
// per-user game directory, keeping the shipped level beside it
// (levels/zorlev.N.shipped); restore-level puts the shipped one back.
#pragma once

#include <string>

namespace wormdata {

// The campaign's levels: 0 the secret level, 1 to 39 the missions.
inline constexpr long kLastCampaignLevel = 39;

// The per-user game directory the launchers make: $XDG_DATA_HOME/zorvik when
// XDG_DATA_HOME is an absolute path, else $HOME/.local/share/zorvik; "" when
// neither is set.
std::string userGameDirectory();

// Checks levelFile against the game directory's worlds (level 4 must also open
// the secret level in time) and, when it passes, writes it whole as
// gameDir/levels/zorlev.N, keeping the level that was there as zorlev.N.shipped
// unless one is kept already. A level that fails is told with the checker's
// messages and nothing is written. Returns the exit code: 0, or 1.
int putCampaignLevel(const std::string& levelFile, long number, const std::string& gameDir);

// Puts zorlev.N.shipped back as zorlev.N. Returns 0, or 1 when none is kept.
int restoreCampaignLevel(long number, const std::string& gameDir);

}  // namespace wormdata
