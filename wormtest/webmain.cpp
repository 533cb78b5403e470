// Starts wormtest in a web page (the browser build).
#include "wormtest/testplayer.h"
#include "platform/web.h"

int main(int argc, char** argv) { return pc::webMain(argc, argv, "wormtest", wormtestProgram, false); }
