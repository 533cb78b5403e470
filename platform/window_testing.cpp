// Virtual game controllers for tests, through SDL's virtual joystick driver.
#include "platform/window_testing.h"

#include <SDL.h>

#include <map>

#include "platform/window_keys.h"
#include "platform/window_pad.h"

namespace pc::window::testing {

namespace {

// The attached controllers by handle: the joystick opened to set its inputs.
std::map<int, SDL_Joystick*> g_pads;
// Handles only count up: neither detachPad nor the rig's destructor winds this back, so a handle
// that was given up finds nothing in padOf instead of naming a later controller.
int g_nextPad = 0;

SDL_Joystick* padOf(int pad) {
  const auto it = g_pads.find(pad);
  return it == g_pads.end() ? nullptr : it->second;
}

// attachPad gives the joystick SDL_CONTROLLER_BUTTON_MAX buttons, so each value returned from the
// switch is a button index the joystick has.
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
  // A device index can shift as controllers come and go, so the opened joystick is what the map
  // keeps.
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
  // The instance id must be read before the close, which ends the use of j. Detaching wants a
  // device index, so the loop looks up where that id stands now.
  const SDL_JoystickID id = SDL_JoystickInstanceID(j);
  SDL_JoystickClose(j);
  g_pads.erase(pad);
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) return SDL_JoystickDetachVirtual(i) == 0;
  return false;
}

double repeatDelayMs() { return kRepeatDelayMs; }
double repeatPeriodMs() { return kRepeatPeriodMs; }

// pads is built from keys, so keys must stay declared first: members are constructed in the order
// of declaration.
struct PadRig::Parts {
  KeyTranslator keys;
  PadKeys pads{keys};
  bool sdl = false;
};

PadRig::PadRig(bool (*push)(uint16_t keyWord)) : parts_(std::make_unique<Parts>()) {
  parts_->keys.push = push;
  parts_->sdl = SDL_Init(SDL_INIT_EVENTS) == 0;
}

PadRig::~PadRig() {
  parts_->pads.stop(0);
  if (early_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  for (auto& [pad, joystick] : g_pads) SDL_JoystickClose(joystick);
  g_pads.clear();
  if (parts_->sdl) SDL_Quit();
}

bool PadRig::startControllersEarly() {
  // SDL counts the starts of each subsystem; early_ records that this one is the rig's to give
  // back. It needs the event part the constructor started.
  early_ = parts_->sdl && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  return early_;
}

bool PadRig::start(double nowMs) { return parts_->sdl && parts_->pads.start(nowMs); }

void PadRig::pumpAt(double nowMs) {
  // One pump gathers the host's events, and the loop then drains the queue without pumping again.
  // Settling and repeating come last, so they work on the key state after this look's events, at
  // the same nowMs.
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    parts_->pads.handle(e, nowMs);
  parts_->keys.settle(nowMs);
  parts_->keys.repeat(nowMs);
}

// holds casts PadKey to PadKeys::Key by number, so both lists must keep the same order. Only the
// first and last are compared here; those between must be kept in step by hand.
static_assert(static_cast<int>(PadKey::Up) == pads::Up &&
              static_cast<int>(PadKey::Space) == pads::Space);

bool PadRig::holds(PadKey key) const {
  return parts_->pads.holds(static_cast<PadKeys::Key>(static_cast<int>(key)));
}

const char* PadRig::lastError() { return SDL_GetError(); }

}  // namespace pc::window::testing
