// Game controllers for the window backend: SDL's controllers opened and closed,
// their buttons and axes named as padkeys.h names them.
#include "platform/window_pad.h"

namespace pc::window {

namespace {

// Buttons without a case, such as the shoulders and stick clicks, become Other, so handle() still
// passes their events on to keys_.
pads::Button buttonOf(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return pads::Button::A;
    case SDL_CONTROLLER_BUTTON_B: return pads::Button::B;
    case SDL_CONTROLLER_BUTTON_X: return pads::Button::X;
    case SDL_CONTROLLER_BUTTON_Y: return pads::Button::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return pads::Button::Back;
    case SDL_CONTROLLER_BUTTON_START: return pads::Button::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return pads::Button::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return pads::Button::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return pads::Button::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return pads::Button::DpadRight;
    default: return pads::Button::Other;
  }
}

// Only the left stick keeps its identity; the right stick and the triggers arrive as Other.
pads::Axis axisOf(uint8_t axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return pads::Axis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return pads::Axis::LeftY;
    default: return pads::Axis::Other;
  }
}

}  // namespace

// On failure started_ stays false, so stop() won't quit a subsystem that never came up.
bool PadKeys::start(double nowMs) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
  started_ = true;
  // SDL also queues an added event for controllers already present; open() ignores that repeat by
  // instance id.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i, nowMs);
  return true;
}

// Controllers are closed before their subsystem quits. A second call finds the map empty and
// started_ false, so it closes and quits nothing twice.
void PadKeys::stop(double nowMs) {
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
  controllers_.clear();
  keys_.unplugAll(nowMs);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

void PadKeys::open(int deviceIndex, double nowMs) {
  if (SDL_IsGameController(deviceIndex) != SDL_TRUE) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // SDL gives -1 for an index that is no longer valid.
  if (id < 0 || controllers_.count(id) != 0) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  // Entered only once opened, so a failed open leaves neither a null in the map nor a plugged
  // controller in keys_.
  controllers_[id] = controller;
  keys_.plugged(id, nowMs);
}

bool PadKeys::handle(const SDL_Event& e, double nowMs) {
  switch (e.type) {
    // Here which is a device index, but in the other controller events it is an instance id, the
    // key of controllers_.
    case SDL_CONTROLLERDEVICEADDED: open(e.cdevice.which, nowMs); return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      const auto it = controllers_.find(e.cdevice.which);
      if (it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
        keys_.unplugged(e.cdevice.which, nowMs);
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      keys_.button(e.cbutton.which, buttonOf(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN,
                   nowMs);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      keys_.axis(e.caxis.which, axisOf(e.caxis.axis), e.caxis.value, nowMs);
      return true;
    default: return false;
  }
}

}  // namespace pc::window
