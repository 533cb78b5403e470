// The frame every program runs in: take the backBuffer, switch to 320 x 200 x 256,
// the program's own set-up, its body, back to text mode, free the buffer, exit 0.
// Also the globals the screens share: frameDelayFactor and the one random generator.
#pragma once

#include <cstdint>

// Scales every pause of the game and the test player; 1.2 at start.
extern double frameDelayFactor;

// The one generator of the program (seed 0 at start), seeded once from the clock
// by each program's set-up.
void seedRandom(uint32_t seed);
// A uniformly drawn integer 0 .. n - 1 (0 when n is 0).
uint16_t Random(uint16_t n);

// Waits nearest(frameDelayFactor * k) milliseconds, held at 0 .. 65535.
void scaledDelay(double k);

// Every state the gfxcore modules keep between calls back as a run starts with it:
// no backBuffer (forgotten, not freed), workPalette zero, no font loaded,
// frameDelayFactor 1.2, the generator at seed 0. runProgramFrame starts with it, so
// a second run in one process (on the headless backend) starts as the first did.
void resetProgramState();

// Runs the frame around setup and body (either may be null); returns the exit code 0.
// A run-time error inside ends the program there, with the buffer still allocated.
int runProgramFrame(void (*setup)(), void (*body)());
