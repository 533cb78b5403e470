// Time as the programs see it: the millisecond delay and the clock.
#pragma once

#include <cstdint>

namespace pc {

// Sleeps until the moment the delay began plus ms, so work done before the next
// delay does not lengthen a tick.
void delayMs(uint16_t ms);
// Wall-clock time for seeding the random generator (the fixed seed when headless).
uint32_t clockSeed();
// Milliseconds since the program started (virtual when headless). For tools and tests.
double elapsedMs();

}  // namespace pc
