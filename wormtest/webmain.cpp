// Starts wormtest in a web page (the browser build).
#include "platform/web.h"
#include "wormtest/testplayer.h"

int main(int argc, char** argv) {
  return pc::webMain(argc, argv, "wormtest", wormtestProgram, false);
}
