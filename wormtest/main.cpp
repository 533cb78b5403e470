// Starts wormtest in a window on this machine.
#include "platform/windowcli.h"
#include "wormtest/testplayer.h"

int main(int argc, char** argv) {
  return pc::windowMain(argc, argv, "wormtest", wormtestProgram, false);
}
