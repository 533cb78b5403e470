// Starts wormgame in a web page (the browser build).
#include "wormgame/game.h"
#include "platform/web.h"

int main(int argc, char** argv) { return pc::webMain(argc, argv, "wormgame", wormgameProgram, false); }
