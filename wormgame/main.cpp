// Starts wormgame in a window on this machine.
#include "platform/windowcli.h"
#include "wormgame/game.h"

int main(int argc, char** argv) {
  return pc::windowMain(argc, argv, "wormgame", wormgameProgram, false);
}
