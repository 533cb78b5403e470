// The campaign driver: levels 1 to 39 with briefings, retries, the secret level and the ending.
#pragma once

#include <cstdint>

void runCampaign(uint8_t& levelNumber);
