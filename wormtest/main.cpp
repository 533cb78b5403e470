// Starts wormtest in a window on this machine.
#include "wormtest/testplayer.h"
#include "platform/pc.h"

int main() { return pc::runInWindow("wormtest", wormtestProgram, false); }
