// Starts wormtest in a window on this machine.
#include "platform/pc.h"
#include "wormtest/testplayer.h"

int main() { return pc::runInWindow("wormtest", wormtestProgram, false); }
