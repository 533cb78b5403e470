// The editor's mouse: the three driver calls it makes, and one reading of the mouse.
#pragma once

#include <cstdint>

// One reading. x is the driver's 0..639 until the caller halves it; buttons has
// bit 0 left, bit 1 right, bit 2 middle, and screens test it for exact values
// (1 left alone, 2 right alone), so with both down neither action fires.
struct MouseState {
  int16_t x = 0;
  int16_t y = 0;
  uint16_t buttons = 0;
};

inline constexpr uint16_t kLeftButtonAlone = 1;
inline constexpr uint16_t kRightButtonAlone = 2;

// Resets the driver; true when one answered (the editor does not look).
bool mouseReset();
// Horizontal and vertical sensitivity, with a double-speed threshold of 0.
void mouseSetSpeed(uint16_t horizontal, uint16_t vertical);
// The position and buttons now; x not yet halved.
MouseState mouseRead();
// mouseRead with x halved to the screen's 0..319, as every editor screen uses it.
MouseState mouseReadScreen();

// A screen opened by a click opens while that click's button is still down, and
// its first frames would take the press as their own: "edit" over the grid would
// put a tile in the cell under the pointer, "head edit" would step a field. A
// screen's buttons therefore count only once they have been seen up on it.
struct ScreenPresses {
  bool released = false;
};
// mouseReadScreen with buttons 0 until they have been seen up since presses was made.
MouseState mouseReadScreen(ScreenPresses& presses);
