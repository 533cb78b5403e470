// The stripes window_probe draws for the scaling tests: picture row y in colour
// index y, each row's colour far from its neighbours', as the DAC's 6-bit values.
#pragma once

#include <cstdint>

namespace probe {

inline constexpr int kStripeRows = 200;

struct Dac {
  uint8_t r, g, b;
};

inline Dac stripeColour(int y) {
  return {static_cast<uint8_t>((y * 37 + 11) % 64), static_cast<uint8_t>((y * 23 + 40) % 64),
          static_cast<uint8_t>((y * 53 + 29) % 64)};
}

}  // namespace probe
