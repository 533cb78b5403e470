// Starts wormgame in a window on this machine.
#include "wormgame/game.h"
#include "platform/pc.h"

int main() { return pc::runInWindow("wormgame", wormgameProgram, false); }
