// Game controllers in the window: SDL's controller events brought to the
// controllers' keys of padkeys.h, which every backend with controllers shares.
// Private to the window backend.
#pragma once

#include <SDL.h>

#include <map>

#include "platform/padkeys.h"
#include "platform/window_keys.h"

namespace pc::window {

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
  // While quiet, the controllers are followed but type nothing (see padkeys.h).
  void setQuiet(bool quiet) { keys_.setQuiet(quiet); }

  using Key = pads::Key;
  // Whether any controller holds key (for tests).
  bool holds(Key key) const { return keys_.holds(key); }
  // Whether any controller is plugged in and open.
  bool any() const { return !controllers_.empty(); }

 private:
  void open(int deviceIndex, double nowMs);

  pads::PadKeys keys_;
  bool started_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

}  // namespace pc::window
