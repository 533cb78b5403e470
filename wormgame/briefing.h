// The mission briefings shown before each new level of a campaign run.
#pragma once

#include <cstdint>

void showBriefing(uint8_t levelNumber);
void showFiveWormScene(uint8_t pattern);
// The scene's picture in the backBuffer: the pattern, five shadows, five worms.
void paintFiveWormBackdrop(uint8_t pattern);
void typeFirstMission();
void typeWellDone();
