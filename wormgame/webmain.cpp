// Starts wormgame in a web page (the browser build).
#include "platform/web.h"
#include "wormgame/game.h"

int main(int argc, char** argv) {
  return pc::webMain(argc, argv, "wormgame", wormgameProgram, false);
}
