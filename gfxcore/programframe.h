// The frame every program runs in: take the backBuffer, switch to 320 x 200 x 256,
// the program's own set-up, its body, back to text mode, free the buffer, exit 0.
// Also the globals the screens share: frameDelayFactor and the one random generator.
#pragma once

#include <cstdint>

// Scales every pause of the game and the test player; 1.2 at start.
extern double frameDelayFactor;

// The one generator of the program, seeded once from the clock by the frame.
void seedRandom(uint32_t seed);
// A uniformly drawn integer 0 .. n - 1 (0 when n is 0).
uint16_t Random(uint16_t n);

// Waits nearest(frameDelayFactor * k) milliseconds.
void scaledDelay(double k);

// Runs the frame around setup and body; returns the exit code 0.
int runProgramFrame(void (*setup)(), void (*body)());
