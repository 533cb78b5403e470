// The game as its main runs it: the frame, the welcome screen, the main menu.
#pragma once

int wormgameProgram();
