// For tests only: a game controller that exists inside this process alone (SDL's
// virtual joystick), for a program on the window backend to plug in, work and
// unplug while it runs. Nothing but tests uses this.
#pragma once

#include <cstdint>

namespace pc::window::testing {

enum class PadButton { A, B, X, Y, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight };
enum class PadAxis { LeftX, LeftY };

// Plugs in a controller; its handle, or -1 when SDL has none to give (call it
// from a program's body, once the window is open). The program sees it, and the
// changes below, at its next look at the host's events.
int attachPad();
bool setPadButton(int pad, PadButton button, bool down);
bool setPadAxis(int pad, PadAxis axis, int16_t value);
// Unplugs it, whatever it holds.
bool detachPad(int pad);

}  // namespace pc::window::testing
