// Starts wormgame in a window on this machine.
#include "platform/pc.h"
#include "wormgame/game.h"

int main() { return pc::runInWindow("wormgame", wormgameProgram, false); }
