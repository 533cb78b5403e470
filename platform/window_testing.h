// For tests only: game controllers that exist inside this process alone (SDL's
// virtual joysticks), for a program on the window backend to plug in, work and
// unplug while it runs, and the window's controller handling without a window,
// at times the test gives. Nothing but tests uses this.
#pragma once

#include <cstdint>
#include <memory>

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

// The PC's key repeat, as the window backend makes it: the first after
// repeatDelayMs, then one every repeatPeriodMs.
double repeatDelayMs();
double repeatPeriodMs();

enum class PadKey { Up, Down, Left, Right, Enter, Esc, Space };

// The window backend's controllers and keyboard translator on SDL's event and
// controller parts alone, without video. One at a time in a process.
class PadRig {
 public:
  // push receives each BIOS keystroke the controllers make.
  explicit PadRig(bool (*push)(uint16_t keyWord));
  ~PadRig();
  PadRig(const PadRig&) = delete;
  PadRig& operator=(const PadRig&) = delete;

  // SDL's controller part before the window's own start, so that a controller
  // can be plugged in before it.
  bool startControllersEarly();
  // What the window does when it opens, and at each look at the host's events.
  bool start(double nowMs);
  void pumpAt(double nowMs);
  bool holds(PadKey key) const;
  // What SDL said last, for a failure's message.
  static const char* lastError();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  bool early_ = false;
};

}  // namespace pc::window::testing
