// Game controllers as keys, for every backend that reads them (the window, the
// browser): the d-pad and the left stick are the cursor keys, A and Start Enter,
// B and Back Esc, X Space, typed through the keyboard's translator so that they
// repeat as held keys do. The backends bring their host's controller events or
// polled states in the terms below; no host library is included here.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "platform/pckeys.h"

namespace pc::pads {

// A controller's buttons that stand for keys, and Y, which stands for none.
enum class Button { A, B, X, Y, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight, Other };
enum class Axis { LeftX, LeftY, Other };

// The keys the controllers stand for.
enum Key { Up, Down, Left, Right, Enter, Esc, Space, KeyCount };

// The key a button stands for, KeyCount for none.
Key keyOfButton(Button button);
// The host key a pad key is typed as.
keys::Key hostKeyOf(Key key);

// Stick values run from -kStickTravel (left, up) to kStickTravel - 1 (right,
// down). The left stick holds a direction from half its travel on and lets go
// below three tenths, so that a stick resting near the threshold does not flicker.
inline constexpr int kStickTravel = 32768;
inline constexpr int kStickPress = 16384;
inline constexpr int kStickRelease = 9830;

// The direction (-1, 0, 1) a stick axis holds at value, from the one it held.
int stickDirection(int held, int value);
// A stick position given as a fraction of its travel (-1 to 1), on the scale above.
int stickValueOf(double fraction);

// The button of the standard controller layout's button number (0 A, 1 B, 2 X,
// 3 Y, 8 Back, 9 Start, 12 to 15 the d-pad up, down, left, right); Other for the rest.
Button standardButton(int number);
// The standard layout's axis number: 0 and 1 the left stick.
Axis standardAxis(int number);

// What the controllers plugged in hold. Controllers are named by the host's own
// numbers; a key is held while any input of any controller holds it, and a
// controller unplugged takes its inputs with it.
class PadKeys {
 public:
  explicit PadKeys(keys::KeyTranslator& keys) : keys_(keys) {}

  void plugged(int pad, double nowMs);
  void unplugged(int pad, double nowMs);
  // Every controller unplugged at once.
  void unplugAll(double nowMs);
  // A button of a plugged-in controller went down or up (again is no change).
  void button(int pad, Button button, bool down, double nowMs);
  // An axis of a plugged-in controller is at value, on the stick's scale.
  void axis(int pad, Axis axis, int value, double nowMs);

  // While quiet, what the controllers hold is followed but nothing is typed: a
  // key held when it ends types nothing until it is pressed again.
  void setQuiet(bool quiet) { quiet_ = quiet; }

  bool holds(Key key) const { return held_[key]; }
  bool has(int pad) const { return pads_.count(pad) != 0; }
  bool any() const { return !pads_.empty(); }

 private:
  struct Pad {
    // Per key, the controller's inputs holding it, a bit each.
    std::array<uint32_t, KeyCount> inputs{};
    int stickX = 0, stickY = 0;  // -1, 0, 1: the direction the stick holds
  };

  // Presses and releases the keys whose holding changed.
  void settle(double nowMs);

  keys::KeyTranslator& keys_;
  bool quiet_ = false;
  std::map<int, Pad> pads_;
  std::array<bool, KeyCount> held_{};
};

}  // namespace pc::pads
