// Mouse presses held long enough for a program to see them, for the window and
// browser backends alike.
#pragma once

#include <cstdint>

namespace pc::window {

// A click shorter than the programs' polling (the editor looks every 5 to 10 ms
// plus its drawing) would be missed: every press counts as held for at least
// kMinPressMs after the host reported it, whatever the host says meanwhile.
struct ShortPresses {
  static constexpr double kMinPressMs = 30.0;
  // Per button (bit 0 left, 1 right, 2 middle), until when it counts as held.
  double untilMs[3] = {0, 0, 0};

  // bit is one button's bit (1, 2 or 4); another value changes nothing.
  void pressed(int bit, double nowMs) {
    for (int b = 0; b < 3; ++b)
      if (bit == (1 << b)) untilMs[b] = nowMs + kMinPressMs;
  }
  // The host's buttons with every press still within its shortest time added.
  uint16_t held(uint16_t hostButtons, double nowMs) const {
    for (int b = 0; b < 3; ++b)
      if (nowMs < untilMs[b]) hostButtons = static_cast<uint16_t>(hostButtons | (1 << b));
    return hostButtons;
  }
};

}  // namespace pc::window
