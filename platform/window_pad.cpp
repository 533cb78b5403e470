// Game controllers for the window backend. Each controller's inputs that hold a
// key are kept per controller, so that a key is held while any input of any
// controller holds it, and a controller unplugged takes its inputs with it.
#include "platform/window_pad.h"

namespace pc::window {

namespace {

// The stick's two directions, after the buttons' bits.
constexpr uint32_t kStickXBit = 1U << 30;
constexpr uint32_t kStickYBit = 1U << 31;

// The key a button stands for, or KeyCount for none.
PadKeys::Key keyOfButton(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadKeys::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadKeys::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadKeys::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadKeys::Right;
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START: return PadKeys::Enter;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: return PadKeys::Esc;
    case SDL_CONTROLLER_BUTTON_X: return PadKeys::Space;
    default: return PadKeys::KeyCount;
  }
}

// The host key each pad key is typed as.
constexpr SDL_Scancode kScancodes[PadKeys::KeyCount] = {
    SDL_SCANCODE_UP,     SDL_SCANCODE_DOWN,   SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,
    SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_SPACE};
constexpr SDL_Keycode kKeycodes[PadKeys::KeyCount] = {
    SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_RETURN, SDLK_ESCAPE, SDLK_SPACE};

// The direction a stick axis holds after value, from the one it held: past
// kStickPress to take a direction, under kStickRelease to let it go.
int stickDirection(int held, int value) {
  if (value >= kStickPress) return 1;
  if (value <= -kStickPress) return -1;
  if (held > 0 && value >= kStickRelease) return 1;
  if (held < 0 && value <= -kStickRelease) return -1;
  return 0;
}

SDL_KeyboardEvent hostKey(PadKeys::Key key, bool down) {
  SDL_KeyboardEvent e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.keysym.scancode = kScancodes[key];
  e.keysym.sym = kKeycodes[key];
  return e;
}

}  // namespace

bool PadKeys::start(double nowMs) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
  started_ = true;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i, nowMs);
  return true;
}

void PadKeys::stop(double nowMs) {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
  pads_.clear();
  settle(nowMs);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

void PadKeys::open(int deviceIndex, double nowMs) {
  if (SDL_IsGameController(deviceIndex) != SDL_TRUE) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (id < 0 || pads_.count(id) != 0) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  pads_[id].controller = controller;
  settle(nowMs);
}

bool PadKeys::handle(const SDL_Event& e, double nowMs) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: open(e.cdevice.which, nowMs); return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      const auto it = pads_.find(e.cdevice.which);
      if (it != pads_.end()) {
        SDL_GameControllerClose(it->second.controller);
        pads_.erase(it);
        settle(nowMs);
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto it = pads_.find(e.cbutton.which);
      if (it != pads_.end()) {
        button(it->second, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        settle(nowMs);
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto it = pads_.find(e.caxis.which);
      if (it != pads_.end()) {
        axis(it->second, e.caxis.axis, e.caxis.value);
        settle(nowMs);
      }
      return true;
    }
    default: return false;
  }
}

void PadKeys::button(Pad& pad, uint8_t button, bool down) {
  const Key key = keyOfButton(button);
  if (key == KeyCount || button >= 30) return;
  const uint32_t bit = 1U << button;
  pad.inputs[key] = down ? (pad.inputs[key] | bit) : (pad.inputs[key] & ~bit);
}

void PadKeys::axis(Pad& pad, uint8_t axis, int value) {
  const bool across = axis == SDL_CONTROLLER_AXIS_LEFTX;
  if (!across && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
  int& held = across ? pad.stickX : pad.stickY;
  held = stickDirection(held, value);
  const uint32_t bit = across ? kStickXBit : kStickYBit;
  // Stick values grow to the right and downwards.
  const Key less = across ? Left : Up, more = across ? Right : Down;
  pad.inputs[less] = held < 0 ? (pad.inputs[less] | bit) : (pad.inputs[less] & ~bit);
  pad.inputs[more] = held > 0 ? (pad.inputs[more] | bit) : (pad.inputs[more] & ~bit);
}

void PadKeys::settle(double nowMs) {
  for (int k = 0; k < KeyCount; ++k) {
    bool now = false;
    for (const auto& [id, pad] : pads_) now = now || pad.inputs[static_cast<size_t>(k)] != 0;
    if (now == held_[static_cast<size_t>(k)]) continue;
    held_[static_cast<size_t>(k)] = now;
    const Key key = static_cast<Key>(k);
    if (now) {
      keys_.keyDown(hostKey(key, true), nowMs);
      // Space is a printable key: its character comes as the host's text would.
      if (key == Space) keys_.text(" ", nowMs);
    } else {
      keys_.keyUp(hostKey(key, false), nowMs);
    }
  }
}

}  // namespace pc::window
