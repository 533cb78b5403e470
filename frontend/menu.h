// The main menu, the options, help and about screens, shared by the game and the
// test player, which differ in where the font lies, the options' level bound and
// what "start game" runs.
#pragma once

#include <cstdint>

struct FrontEnd {
  const char* dataPrefix;  // "zrvdata\\" in the game, "" in the test player
  uint8_t levelBound;      // options raise the level only below this: 37, or the level count
  void (*startGame)(uint8_t& levelNumber);  // runCampaign, or the test player's run
  uint8_t firstLevel = 1;                   // the level the menu starts with
};

void mainMenu(const FrontEnd& frontEnd);
void optionsScreen(uint8_t& levelNumber, const FrontEnd& frontEnd);
void helpScreen(const FrontEnd& frontEnd);
void aboutScreen(const FrontEnd& frontEnd);

// The options screen's speed steps: 0.1 up while below 9.8, down while above 0.2,
// with a tolerance so that rounding of the steps never carries past the bounds.
double raiseDelayFactor(double factor);
double lowerDelayFactor(double factor);
