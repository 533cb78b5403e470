// The campaign driver: levels 1 to 39 with briefings, retries, the secret level and the ending.
#pragma once

#include <cstdint>

void runCampaign(uint8_t& levelNumber);

// One run of the campaign from levelNumber, as runCampaign plays it; returns the
// score of the run, which the game itself shows only on the play screen.
uint16_t playCampaign(uint8_t& levelNumber);
