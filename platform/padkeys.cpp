// Game controllers as keys: the buttons' and the stick's keys, the stick's
// hysteresis, and which keys the controllers plugged in hold.
#include "platform/padkeys.h"

#include <algorithm>
#include <cmath>

namespace pc::pads {

namespace {

// An input's bit in Pad::inputs: the buttons by their Button number, the
// stick's two directions after them.
constexpr uint32_t bitOf(Button button) { return 1U << static_cast<unsigned>(button); }
// The stick's bits must stay clear of the buttons' bits, so Button numbers have to stay below 30.
// With a bit for each input, a key held by both the pad's cross and the stick stays down until
// both let go.
constexpr uint32_t kStickXBit = 1U << 30;
constexpr uint32_t kStickYBit = 1U << 31;

uint32_t withBit(uint32_t bits, uint32_t bit, bool on) { return on ? (bits | bit) : (bits & ~bit); }

}  // namespace

// KeyCount stands for "no key", and PadKeys::button drops such buttons. Two buttons may share a
// key, as A and Start do, since each has its own bit.
Key keyOfButton(Button button) {
  switch (button) {
    case Button::DpadUp: return Up;
    case Button::DpadDown: return Down;
    case Button::DpadLeft: return Left;
    case Button::DpadRight: return Right;
    case Button::A:
    case Button::Start: return Enter;
    case Button::B:
    case Button::Back: return Esc;
    case Button::X: return Space;
    default: return KeyCount;
  }
}

// The table is indexed by Key, so its order must follow that enumeration; KeyCount or above gives
// Unknown.
keys::Key hostKeyOf(Key key) {
  constexpr keys::Key kHostKeys[KeyCount] = {
      keys::Key::ArrowUp, keys::Key::ArrowDown, keys::Key::ArrowLeft, keys::Key::ArrowRight,
      keys::Key::Enter,   keys::Key::Escape,    keys::Key::Space};
  return key < KeyCount ? kHostKeys[key] : keys::Key::Unknown;
}

// A direction starts at kStickPress but lasts until the value falls below kStickRelease, so a
// stick trembling near one threshold does not repeat the key. The press tests come first, so a
// jump from one side to the other switches at once.
int stickDirection(int held, int value) {
  if (value >= kStickPress) return 1;
  if (value <= -kStickPress) return -1;
  if (held > 0 && value >= kStickRelease) return 1;
  if (held < 0 && value <= -kStickRelease) return -1;
  return 0;
}

// A NaN or infinity counts as centred, since converting it to int would be undefined. The range is
// lopsided: -1.0 gives -kStickTravel, but 1.0 gives kStickTravel - 1.
int stickValueOf(double fraction) {
  if (!std::isfinite(fraction)) return 0;
  const double v = std::round(fraction * kStickTravel);
  return static_cast<int>(
      std::clamp(v, -static_cast<double>(kStickTravel), static_cast<double>(kStickTravel - 1)));
}

// The numbering is that of the browsers' standard gamepad layout. A number not listed, such as 4,
// becomes Other, which presses no key.
Button standardButton(int number) {
  switch (number) {
    case 0: return Button::A;
    case 1: return Button::B;
    case 2: return Button::X;
    case 3: return Button::Y;
    case 8: return Button::Back;
    case 9: return Button::Start;
    case 12: return Button::DpadUp;
    case 13: return Button::DpadDown;
    case 14: return Button::DpadLeft;
    case 15: return Button::DpadRight;
    default: return Button::Other;
  }
}

Axis standardAxis(int number) {
  return number == 0 ? Axis::LeftX : number == 1 ? Axis::LeftY : Axis::Other;
}

// A pad announced twice keeps its inputs, because try_emplace leaves an existing entry alone.
void PadKeys::plugged(int pad, double nowMs) {
  pads_.try_emplace(pad);
  settle(nowMs);
}

// Erasing the pad drops its inputs, so settle releases the keys that no other pad holds.
void PadKeys::unplugged(int pad, double nowMs) {
  if (pads_.erase(pad) != 0) settle(nowMs);
}

void PadKeys::unplugAll(double nowMs) {
  pads_.clear();
  settle(nowMs);
}

// Events for a pad that is not plugged in are ignored. A repeated press sets the same bit again,
// and settle then finds nothing to send.
void PadKeys::button(int pad, Button button, bool down, double nowMs) {
  const auto it = pads_.find(pad);
  const Key key = keyOfButton(button);
  if (it == pads_.end() || key == KeyCount) return;
  uint32_t& inputs = it->second.inputs[key];
  inputs = withBit(inputs, bitOf(button), down);
  settle(nowMs);
}

void PadKeys::axis(int pad, Axis axis, int value, double nowMs) {
  const auto it = pads_.find(pad);
  if (it == pads_.end() || axis == Axis::Other) return;
  Pad& p = it->second;
  const bool across = axis == Axis::LeftX;
  int& held = across ? p.stickX : p.stickY;
  held = stickDirection(held, value);
  const uint32_t bit = across ? kStickXBit : kStickYBit;
  // Stick values grow to the right and downwards.
  const Key less = across ? Left : Up, more = across ? Right : Down;
  // Both directions are rewritten each time, so a swing from left to right clears Left's bit and
  // sets Right's before settle looks.
  p.inputs[less] = withBit(p.inputs[less], bit, held < 0);
  p.inputs[more] = withBit(p.inputs[more], bit, held > 0);
  settle(nowMs);
}

// A key is down while at least one input of at least one pad holds it. Only differences from held_
// are sent, so a second pad pressing Enter sends nothing, and the key goes up when the last one
// lets go.
void PadKeys::settle(double nowMs) {
  for (int k = 0; k < KeyCount; ++k) {
    const auto i = static_cast<size_t>(k);
    bool now = false;
    for (const auto& [id, pad] : pads_) now = now || pad.inputs[i] != 0;
    if (now == held_[i]) continue;
    // Recorded before the quiet test, so a change made while quiet_ is set is not sent by a later
    // call.
    held_[i] = now;
    if (quiet_) continue;
    const Key key = static_cast<Key>(k);
    keys::KeyEvent e;
    e.key = hostKeyOf(key);
    if (now) {
      keys_.keyDown(e, nowMs);
      // Space is a printable key: its character comes as the host's text would.
      if (key == Space) keys_.text(" ", nowMs);
    } else {
      keys_.keyUp(e, nowMs);
    }
  }
}

}  // namespace pc::pads
