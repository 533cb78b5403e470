// Game controllers as keys: the d-pad and the left stick are the cursor keys, A and
// Start Enter, B and Back Esc, X Space, typed through the keyboard's translator so
// that they repeat as held keys do. Private to the window backend.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <map>

#include "platform/window_keys.h"

namespace pc::window {

// The left stick holds a direction from half its travel on and lets go below
// three tenths, so that a stick resting near the threshold does not flicker.
inline constexpr int kStickPress = 16384;
inline constexpr int kStickRelease = 9830;

class PadKeys {
 public:
  explicit PadKeys(KeyTranslator& keys) : keys_(keys) {}

  // Starts SDL's game controller part (SDL's video is already up) and opens every
  // controller its database knows; false when SDL refuses, which leaves only the keyboard.
  bool start(double nowMs);
  // Releases what the controllers hold and closes them.
  void stop(double nowMs);
  // Takes SDL's controller events (added, removed, buttons, axes); false for others.
  bool handle(const SDL_Event& e, double nowMs);

  // The keys the controllers stand for.
  enum Key { Up, Down, Left, Right, Enter, Esc, Space, KeyCount };

  // Whether any controller holds key (for tests).
  bool holds(Key key) const { return held_[key]; }
  // Whether any controller is plugged in and open.
  bool any() const { return !pads_.empty(); }

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    // Per key, the controller's inputs holding it, a bit each.
    std::array<uint32_t, KeyCount> inputs{};
    int stickX = 0, stickY = 0;  // -1, 0, 1: the direction the stick holds
  };

  void open(int deviceIndex, double nowMs);
  void button(Pad& pad, uint8_t button, bool down);
  void axis(Pad& pad, uint8_t axis, int value);
  // Presses and releases the keys whose holding changed.
  void settle(double nowMs);

  KeyTranslator& keys_;
  bool started_ = false;
  std::map<SDL_JoystickID, Pad> pads_;
  std::array<bool, KeyCount> held_{};
};

}  // namespace pc::window
