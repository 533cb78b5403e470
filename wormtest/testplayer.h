// The test player: the game's menu and play, for the levels the editor made.
#pragma once

#include <cstdint>

extern uint8_t levelCount;
// The level the menu (and so the options screen) starts with; 1 unless the
// command line chose another.
extern uint8_t startLevel;

void runTestCampaign(uint8_t& levelNumber, uint8_t count);
// The whole program as its main runs it: the frame, the set-up, the menu.
int wormtestProgram();
