// Virtual game controllers for tests, through SDL's virtual joystick driver.
#include "platform/window_testing.h"

#include <SDL.h>

#include <map>

namespace pc::window::testing {

namespace {

// The attached controllers by handle: the joystick opened to set its inputs.
std::map<int, SDL_Joystick*> g_pads;
int g_nextPad = 0;

SDL_Joystick* padOf(int pad) {
  const auto it = g_pads.find(pad);
  return it == g_pads.end() ? nullptr : it->second;
}

int sdlButton(PadButton b) {
  switch (b) {
    case PadButton::A: return SDL_CONTROLLER_BUTTON_A;
    case PadButton::B: return SDL_CONTROLLER_BUTTON_B;
    case PadButton::X: return SDL_CONTROLLER_BUTTON_X;
    case PadButton::Y: return SDL_CONTROLLER_BUTTON_Y;
    case PadButton::Back: return SDL_CONTROLLER_BUTTON_BACK;
    case PadButton::Start: return SDL_CONTROLLER_BUTTON_START;
    case PadButton::DpadUp: return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case PadButton::DpadDown: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case PadButton::DpadLeft: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case PadButton::DpadRight: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
  }
  return SDL_CONTROLLER_BUTTON_INVALID;
}

}  // namespace

int attachPad() {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return -1;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "test controller";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) return -1;
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  if (joystick == nullptr) return -1;
  g_pads[g_nextPad] = joystick;
  return g_nextPad++;
}

bool setPadButton(int pad, PadButton button, bool down) {
  SDL_Joystick* j = padOf(pad);
  return j != nullptr &&
         SDL_JoystickSetVirtualButton(j, sdlButton(button), down ? SDL_PRESSED : SDL_RELEASED) == 0;
}

bool setPadAxis(int pad, PadAxis axis, int16_t value) {
  SDL_Joystick* j = padOf(pad);
  const int a = axis == PadAxis::LeftX ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_LEFTY;
  return j != nullptr && SDL_JoystickSetVirtualAxis(j, a, value) == 0;
}

bool detachPad(int pad) {
  SDL_Joystick* j = padOf(pad);
  if (j == nullptr) return false;
  const SDL_JoystickID id = SDL_JoystickInstanceID(j);
  SDL_JoystickClose(j);
  g_pads.erase(pad);
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) return SDL_JoystickDetachVirtual(i) == 0;
  return false;
}

}  // namespace pc::window::testing
