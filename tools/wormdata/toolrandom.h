// The data tools' random generator: a 32-bit linear congruential generator of
// their own, seeded by the caller, so that pictures and estimates come out the
// same on every run and every machine (the programs' generator is seeded from the
// clock). The multiplier and increment are the generator's; the ways of drawing
// from its state are named below, one for each kind of output the tools keep
// stable.
#pragma once

#include <cstdint>

namespace wormdata {

struct ToolRandom {
  // The classic constants, used by the world compiler, the level checker and the
  // review pictures.
  static constexpr uint32_t kClassicMultiplier = 1103515245u;
  static constexpr uint32_t kClassicIncrement = 12345u;
  // The frame picture's speckle was made with these; changing them would change
  // the shipped frame picture.
  static constexpr uint32_t kSpeckleMultiplier = 1664525u;
  static constexpr uint32_t kSpeckleIncrement = 1013904223u;

  uint32_t state;
  uint32_t multiplier = kClassicMultiplier;
  uint32_t increment = kClassicIncrement;

  uint32_t step() {
    state = state * multiplier + increment;
    return state;
  }
  // 0 .. bound - 1 from bits 16 .. 31.
  int roll(int bound) { return static_cast<int>((step() >> 16) % static_cast<uint32_t>(bound)); }
  // 0 .. bound - 1 from bits 8 .. 31.
  uint32_t rollHigh24(uint32_t bound) { return (step() >> 8) % bound; }
  // 0 .. bound - 1 from bits 8 .. 30, the state taken modulo 2^31.
  long rollHigh23(long bound) { return static_cast<long>((step() & 0x7fffffffu) >> 8) % bound; }
};

inline ToolRandom speckleRandom(uint32_t seed) {
  return ToolRandom{seed, ToolRandom::kSpeckleMultiplier, ToolRandom::kSpeckleIncrement};
}

}  // namespace wormdata
