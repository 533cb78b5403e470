// SDL's key events as the BIOS keystroke translator (pckeys.h) reads them.
#include "platform/window_keys.h"

namespace pc::window {

// SDL numbers its scan codes by the USB HID usages, as pckeys.h numbers positions.
static_assert(keys::Key::Unknown == keyOf(SDL_SCANCODE_UNKNOWN));
// Each check runs while compiling, so a mismatch stops the build instead of sending a wrong key at
// run time. keyOf must stay constexpr for these lines to compile. Letters run alphabetically from
// 4 for A to 29 for Z, and name positions on a US keyboard, not the characters a layout prints
// there.
static_assert(keys::Key::KeyA == keyOf(SDL_SCANCODE_A));
static_assert(keys::Key::KeyB == keyOf(SDL_SCANCODE_B));
static_assert(keys::Key::KeyC == keyOf(SDL_SCANCODE_C));
static_assert(keys::Key::KeyD == keyOf(SDL_SCANCODE_D));
static_assert(keys::Key::KeyE == keyOf(SDL_SCANCODE_E));
static_assert(keys::Key::KeyF == keyOf(SDL_SCANCODE_F));
static_assert(keys::Key::KeyG == keyOf(SDL_SCANCODE_G));
static_assert(keys::Key::KeyH == keyOf(SDL_SCANCODE_H));
static_assert(keys::Key::KeyI == keyOf(SDL_SCANCODE_I));
static_assert(keys::Key::KeyJ == keyOf(SDL_SCANCODE_J));
static_assert(keys::Key::KeyK == keyOf(SDL_SCANCODE_K));
static_assert(keys::Key::KeyL == keyOf(SDL_SCANCODE_L));
static_assert(keys::Key::KeyM == keyOf(SDL_SCANCODE_M));
static_assert(keys::Key::KeyN == keyOf(SDL_SCANCODE_N));
static_assert(keys::Key::KeyO == keyOf(SDL_SCANCODE_O));
static_assert(keys::Key::KeyP == keyOf(SDL_SCANCODE_P));
static_assert(keys::Key::KeyQ == keyOf(SDL_SCANCODE_Q));
static_assert(keys::Key::KeyR == keyOf(SDL_SCANCODE_R));
static_assert(keys::Key::KeyS == keyOf(SDL_SCANCODE_S));
static_assert(keys::Key::KeyT == keyOf(SDL_SCANCODE_T));
static_assert(keys::Key::KeyU == keyOf(SDL_SCANCODE_U));
static_assert(keys::Key::KeyV == keyOf(SDL_SCANCODE_V));
static_assert(keys::Key::KeyW == keyOf(SDL_SCANCODE_W));
static_assert(keys::Key::KeyX == keyOf(SDL_SCANCODE_X));
static_assert(keys::Key::KeyY == keyOf(SDL_SCANCODE_Y));
static_assert(keys::Key::KeyZ == keyOf(SDL_SCANCODE_Z));
// The digit row starts at 1 and puts 0 last: 1 is 30, 9 is 38 and 0 is 39. Arithmetic that takes 0
// as the start of the run would be wrong.
static_assert(keys::Key::Digit1 == keyOf(SDL_SCANCODE_1));
static_assert(keys::Key::Digit2 == keyOf(SDL_SCANCODE_2));
static_assert(keys::Key::Digit3 == keyOf(SDL_SCANCODE_3));
static_assert(keys::Key::Digit4 == keyOf(SDL_SCANCODE_4));
static_assert(keys::Key::Digit5 == keyOf(SDL_SCANCODE_5));
static_assert(keys::Key::Digit6 == keyOf(SDL_SCANCODE_6));
static_assert(keys::Key::Digit7 == keyOf(SDL_SCANCODE_7));
static_assert(keys::Key::Digit8 == keyOf(SDL_SCANCODE_8));
static_assert(keys::Key::Digit9 == keyOf(SDL_SCANCODE_9));
static_assert(keys::Key::Digit0 == keyOf(SDL_SCANCODE_0));
static_assert(keys::Key::Enter == keyOf(SDL_SCANCODE_RETURN));
static_assert(keys::Key::Escape == keyOf(SDL_SCANCODE_ESCAPE));
static_assert(keys::Key::Backspace == keyOf(SDL_SCANCODE_BACKSPACE));
static_assert(keys::Key::Tab == keyOf(SDL_SCANCODE_TAB));
static_assert(keys::Key::Space == keyOf(SDL_SCANCODE_SPACE));
static_assert(keys::Key::Minus == keyOf(SDL_SCANCODE_MINUS));
static_assert(keys::Key::Equal == keyOf(SDL_SCANCODE_EQUALS));
static_assert(keys::Key::BracketLeft == keyOf(SDL_SCANCODE_LEFTBRACKET));
static_assert(keys::Key::BracketRight == keyOf(SDL_SCANCODE_RIGHTBRACKET));
static_assert(keys::Key::Backslash == keyOf(SDL_SCANCODE_BACKSLASH));
// The extra key of ISO keyboards has its own usage, 50, next to 49 for Backslash, so the two stay
// distinct here.
static_assert(keys::Key::IntlHash == keyOf(SDL_SCANCODE_NONUSHASH));
static_assert(keys::Key::Semicolon == keyOf(SDL_SCANCODE_SEMICOLON));
static_assert(keys::Key::Quote == keyOf(SDL_SCANCODE_APOSTROPHE));
static_assert(keys::Key::Backquote == keyOf(SDL_SCANCODE_GRAVE));
static_assert(keys::Key::Comma == keyOf(SDL_SCANCODE_COMMA));
static_assert(keys::Key::Period == keyOf(SDL_SCANCODE_PERIOD));
static_assert(keys::Key::Slash == keyOf(SDL_SCANCODE_SLASH));
static_assert(keys::Key::CapsLock == keyOf(SDL_SCANCODE_CAPSLOCK));
static_assert(keys::Key::F1 == keyOf(SDL_SCANCODE_F1));
static_assert(keys::Key::F2 == keyOf(SDL_SCANCODE_F2));
static_assert(keys::Key::F3 == keyOf(SDL_SCANCODE_F3));
static_assert(keys::Key::F4 == keyOf(SDL_SCANCODE_F4));
static_assert(keys::Key::F5 == keyOf(SDL_SCANCODE_F5));
static_assert(keys::Key::F6 == keyOf(SDL_SCANCODE_F6));
static_assert(keys::Key::F7 == keyOf(SDL_SCANCODE_F7));
static_assert(keys::Key::F8 == keyOf(SDL_SCANCODE_F8));
static_assert(keys::Key::F9 == keyOf(SDL_SCANCODE_F9));
static_assert(keys::Key::F10 == keyOf(SDL_SCANCODE_F10));
static_assert(keys::Key::F11 == keyOf(SDL_SCANCODE_F11));
static_assert(keys::Key::F12 == keyOf(SDL_SCANCODE_F12));
static_assert(keys::Key::ScrollLock == keyOf(SDL_SCANCODE_SCROLLLOCK));
static_assert(keys::Key::Pause == keyOf(SDL_SCANCODE_PAUSE));
static_assert(keys::Key::Insert == keyOf(SDL_SCANCODE_INSERT));
static_assert(keys::Key::Home == keyOf(SDL_SCANCODE_HOME));
static_assert(keys::Key::PageUp == keyOf(SDL_SCANCODE_PAGEUP));
static_assert(keys::Key::Delete == keyOf(SDL_SCANCODE_DELETE));
static_assert(keys::Key::End == keyOf(SDL_SCANCODE_END));
static_assert(keys::Key::PageDown == keyOf(SDL_SCANCODE_PAGEDOWN));
static_assert(keys::Key::ArrowRight == keyOf(SDL_SCANCODE_RIGHT));
static_assert(keys::Key::ArrowLeft == keyOf(SDL_SCANCODE_LEFT));
static_assert(keys::Key::ArrowDown == keyOf(SDL_SCANCODE_DOWN));
static_assert(keys::Key::ArrowUp == keyOf(SDL_SCANCODE_UP));
// SDL names this position for both Num Lock and the Clear key that Mac keyboards have there; both
// arrive as NumLock.
static_assert(keys::Key::NumLock == keyOf(SDL_SCANCODE_NUMLOCKCLEAR));
static_assert(keys::Key::NumpadDivide == keyOf(SDL_SCANCODE_KP_DIVIDE));
static_assert(keys::Key::NumpadMultiply == keyOf(SDL_SCANCODE_KP_MULTIPLY));
static_assert(keys::Key::NumpadSubtract == keyOf(SDL_SCANCODE_KP_MINUS));
static_assert(keys::Key::NumpadAdd == keyOf(SDL_SCANCODE_KP_PLUS));
static_assert(keys::Key::NumpadEnter == keyOf(SDL_SCANCODE_KP_ENTER));
// The keypad follows the same order as the digit row, 1 to 9 and then 0: 89 to 97, then 98. These
// values differ from the top row's, so a keypad 1 is never taken for Digit1.
static_assert(keys::Key::Numpad1 == keyOf(SDL_SCANCODE_KP_1));
static_assert(keys::Key::Numpad2 == keyOf(SDL_SCANCODE_KP_2));
static_assert(keys::Key::Numpad3 == keyOf(SDL_SCANCODE_KP_3));
static_assert(keys::Key::Numpad4 == keyOf(SDL_SCANCODE_KP_4));
static_assert(keys::Key::Numpad5 == keyOf(SDL_SCANCODE_KP_5));
static_assert(keys::Key::Numpad6 == keyOf(SDL_SCANCODE_KP_6));
static_assert(keys::Key::Numpad7 == keyOf(SDL_SCANCODE_KP_7));
static_assert(keys::Key::Numpad8 == keyOf(SDL_SCANCODE_KP_8));
static_assert(keys::Key::Numpad9 == keyOf(SDL_SCANCODE_KP_9));
static_assert(keys::Key::Numpad0 == keyOf(SDL_SCANCODE_KP_0));
static_assert(keys::Key::NumpadDecimal == keyOf(SDL_SCANCODE_KP_PERIOD));
static_assert(keys::Key::IntlBackslash == keyOf(SDL_SCANCODE_NONUSBACKSLASH));
// The modifiers form one block from 224 to 231, the left four before the right four, each in the
// order Ctrl, Shift, Alt, GUI.
static_assert(keys::Key::ControlLeft == keyOf(SDL_SCANCODE_LCTRL));
static_assert(keys::Key::ShiftLeft == keyOf(SDL_SCANCODE_LSHIFT));
static_assert(keys::Key::AltLeft == keyOf(SDL_SCANCODE_LALT));
static_assert(keys::Key::MetaLeft == keyOf(SDL_SCANCODE_LGUI));
static_assert(keys::Key::ControlRight == keyOf(SDL_SCANCODE_RCTRL));
static_assert(keys::Key::ShiftRight == keyOf(SDL_SCANCODE_RSHIFT));
static_assert(keys::Key::AltRight == keyOf(SDL_SCANCODE_RALT));
static_assert(keys::Key::MetaRight == keyOf(SDL_SCANCODE_RGUI));
// SDL numbers Mode 257, which does not fit in a byte. Narrowing the scan code to eight bits on the
// way would turn it into 1.
static_assert(keys::Key::Mode == keyOf(SDL_SCANCODE_MODE));

// Copies one SDL keyboard event into a KeyEvent, taking the position from the scan code and the
// letter from the layout's key code. It does not look at the event's type or state, so a caller
// that needs to tell a press from a release must do so itself.
keys::KeyEvent keyEventOf(const SDL_KeyboardEvent& key) {
  keys::KeyEvent e;
  e.key = keyOf(key.keysym.scancode);
  // SDL sets repeat to a nonzero value when the event comes from a key being held down.
  e.repeat = key.repeat != 0;
  // Only the left Alt is Alt: on many layouts the right one is AltGr, which
  // types characters.
  e.leftAlt = (key.keysym.mod & KMOD_LALT) != 0;
  // KMOD_CTRL and KMOD_SHIFT each combine the left and right bits, so either side sets the flag.
  // The modifiers come from the event itself, not from the keyboard's state when this runs.
  e.ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  e.shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  // Unlike the scan code, sym follows the active layout. On a French AZERTY keyboard, the key
  // right of Tab gives key KeyQ but letter 'a'.
  const SDL_Keycode sym = key.keysym.sym;
  // SDLK_a to SDLK_z are consecutive, so SDLK_c is offset 2 and gives 'c'. The result is lowercase
  // even with Shift held, as sym ignores modifiers; shift carries that separately. For digits,
  // function keys or Cyrillic letters sym falls outside the range, and letter keeps the value
  // KeyEvent started with.
  if (sym >= SDLK_a && sym <= SDLK_z) e.letter = static_cast<char>('a' + (sym - SDLK_a));
  return e;
}

}  // namespace pc::window
