// The animated welcome landscape with the rising worm and the greeting.
#pragma once

void welcomeScreen();

// The steps of the welcome screen: the landscape and first frame in the backBuffer
// (shown and faded up), and the eight frames of the worm rising, each copied whole
// to the display and held nearest(20 x frameDelayFactor) ms.
void showWelcomeLandscape();
void animateWelcomeWorm();
