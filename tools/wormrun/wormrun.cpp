// wormrun: runs the game, the test player or the editor on the headless backend.
#include "mapedit/editor.h"
#include "tools/wormrun/cli.h"
#include "wormgame/game.h"
#include "wormtest/testplayer.h"

int main(int argc, char** argv) {
  return wormrun::main(
      argc, argv,
      {{"wormgame", wormgameProgram}, {"wormtest", wormtestProgram}, {"mapedit", runEditor}});
}
