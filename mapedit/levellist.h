// The level list: the editor's hub, with the level count file "mapedit.dat",
// the current level's number and miniature, and the buttons to the other screens.
#pragma once

#include <cstdint>

void runLevelList();
void drawLevelListScreen();
void drawLevelStatus(uint8_t level, uint8_t count);
void drawLevelMiniature(uint8_t n);
void startNewLevel(uint8_t levelCount, uint8_t& currentLevel);
void commitLevelCount(uint8_t currentLevel, uint8_t& levelCount);
