// The animated welcome landscape with the rising worm and the greeting.
#pragma once

void welcomeScreen();
