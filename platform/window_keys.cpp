// Host keys to BIOS keystrokes for the window backend. SDL scan codes name key
// positions, as PC scan codes do, so the scan half of a keystroke follows the
// position; the character half of a printable key comes from the host's text
// events, so it follows the host's layout and Shift. Everything else (Enter, Esc,
// cursor keys, keypad, function keys, Ctrl and Alt combinations) is built here
// from the key position and the modifiers, the way the BIOS builds it.
#include "platform/window_keys.h"

namespace pc::window {

namespace {

bool isModifier(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI: case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_NUMLOCKCLEAR: case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_SCROLLLOCK: case SDL_SCANCODE_MODE:
      return true;
    default:
      return false;
  }
}

// The keypad's digit keys: their digit, or -1 for the others.
int keypadDigit(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_KP_0: return 0;
    case SDL_SCANCODE_KP_1: return 1;
    case SDL_SCANCODE_KP_2: return 2;
    case SDL_SCANCODE_KP_3: return 3;
    case SDL_SCANCODE_KP_4: return 4;
    case SDL_SCANCODE_KP_5: return 5;
    case SDL_SCANCODE_KP_6: return 6;
    case SDL_SCANCODE_KP_7: return 7;
    case SDL_SCANCODE_KP_8: return 8;
    case SDL_SCANCODE_KP_9: return 9;
    default: return -1;
  }
}

bool isGreyNavigation(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_HOME: case SDL_SCANCODE_UP: case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_LEFT: case SDL_SCANCODE_RIGHT: case SDL_SCANCODE_END:
    case SDL_SCANCODE_DOWN: case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_INSERT: case SDL_SCANCODE_DELETE:
      return true;
    default:
      return false;
  }
}

// Ctrl with a cursor key, keyed by the key's plain scan code (71 Home .. 83 Del).
uint8_t ctrlNavigationScan(uint8_t scan) {
  switch (scan) {
    case 0x47: return 0x77;  // Home
    case 0x48: return 0x8D;  // Up
    case 0x49: return 0x84;  // PgUp
    case 0x4B: return 0x73;  // Left
    case 0x4D: return 0x74;  // Right
    case 0x4F: return 0x75;  // End
    case 0x50: return 0x91;  // Down
    case 0x51: return 0x76;  // PgDn
    case 0x52: return 0x92;  // Ins
    case 0x53: return 0x93;  // Del
    default: return 0;
  }
}

uint16_t word(uint8_t scan, uint8_t character) {
  return static_cast<uint16_t>((scan << 8) | character);
}

}  // namespace

uint8_t pcScanCode(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_ESCAPE: return 0x01;
    case SDL_SCANCODE_1: return 0x02;
    case SDL_SCANCODE_2: return 0x03;
    case SDL_SCANCODE_3: return 0x04;
    case SDL_SCANCODE_4: return 0x05;
    case SDL_SCANCODE_5: return 0x06;
    case SDL_SCANCODE_6: return 0x07;
    case SDL_SCANCODE_7: return 0x08;
    case SDL_SCANCODE_8: return 0x09;
    case SDL_SCANCODE_9: return 0x0A;
    case SDL_SCANCODE_0: return 0x0B;
    case SDL_SCANCODE_MINUS: return 0x0C;
    case SDL_SCANCODE_EQUALS: return 0x0D;
    case SDL_SCANCODE_BACKSPACE: return 0x0E;
    case SDL_SCANCODE_TAB: return 0x0F;
    case SDL_SCANCODE_Q: return 0x10;
    case SDL_SCANCODE_W: return 0x11;
    case SDL_SCANCODE_E: return 0x12;
    case SDL_SCANCODE_R: return 0x13;
    case SDL_SCANCODE_T: return 0x14;
    case SDL_SCANCODE_Y: return 0x15;
    case SDL_SCANCODE_U: return 0x16;
    case SDL_SCANCODE_I: return 0x17;
    case SDL_SCANCODE_O: return 0x18;
    case SDL_SCANCODE_P: return 0x19;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_RETURN: return 0x1C;
    case SDL_SCANCODE_A: return 0x1E;
    case SDL_SCANCODE_S: return 0x1F;
    case SDL_SCANCODE_D: return 0x20;
    case SDL_SCANCODE_F: return 0x21;
    case SDL_SCANCODE_G: return 0x22;
    case SDL_SCANCODE_H: return 0x23;
    case SDL_SCANCODE_J: return 0x24;
    case SDL_SCANCODE_K: return 0x25;
    case SDL_SCANCODE_L: return 0x26;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_BACKSLASH: return 0x2B;
    case SDL_SCANCODE_NONUSHASH: return 0x2B;
    case SDL_SCANCODE_Z: return 0x2C;
    case SDL_SCANCODE_X: return 0x2D;
    case SDL_SCANCODE_C: return 0x2E;
    case SDL_SCANCODE_V: return 0x2F;
    case SDL_SCANCODE_B: return 0x30;
    case SDL_SCANCODE_N: return 0x31;
    case SDL_SCANCODE_M: return 0x32;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH: return 0x35;
    case SDL_SCANCODE_KP_DIVIDE: return 0x35;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
    case SDL_SCANCODE_SPACE: return 0x39;
    case SDL_SCANCODE_F1: return 0x3B;
    case SDL_SCANCODE_F2: return 0x3C;
    case SDL_SCANCODE_F3: return 0x3D;
    case SDL_SCANCODE_F4: return 0x3E;
    case SDL_SCANCODE_F5: return 0x3F;
    case SDL_SCANCODE_F6: return 0x40;
    case SDL_SCANCODE_F7: return 0x41;
    case SDL_SCANCODE_F8: return 0x42;
    case SDL_SCANCODE_F9: return 0x43;
    case SDL_SCANCODE_F10: return 0x44;
    case SDL_SCANCODE_HOME: case SDL_SCANCODE_KP_7: return 0x47;
    case SDL_SCANCODE_UP: case SDL_SCANCODE_KP_8: return 0x48;
    case SDL_SCANCODE_PAGEUP: case SDL_SCANCODE_KP_9: return 0x49;
    case SDL_SCANCODE_KP_MINUS: return 0x4A;
    case SDL_SCANCODE_LEFT: case SDL_SCANCODE_KP_4: return 0x4B;
    case SDL_SCANCODE_KP_5: return 0x4C;
    case SDL_SCANCODE_RIGHT: case SDL_SCANCODE_KP_6: return 0x4D;
    case SDL_SCANCODE_KP_PLUS: return 0x4E;
    case SDL_SCANCODE_END: case SDL_SCANCODE_KP_1: return 0x4F;
    case SDL_SCANCODE_DOWN: case SDL_SCANCODE_KP_2: return 0x50;
    case SDL_SCANCODE_PAGEDOWN: case SDL_SCANCODE_KP_3: return 0x51;
    case SDL_SCANCODE_INSERT: case SDL_SCANCODE_KP_0: return 0x52;
    case SDL_SCANCODE_DELETE: case SDL_SCANCODE_KP_PERIOD: return 0x53;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
    case SDL_SCANCODE_F11: return 0x57;
    case SDL_SCANCODE_F12: return 0x58;
    case SDL_SCANCODE_KP_ENTER: return 0x1C;
    default: return 0;
  }
}

void KeyTranslator::emit(uint16_t keyWord, SDL_Scancode key, double /*nowMs*/) {
  if (push != nullptr) push(keyWord);
  if (key == heldKey) heldWord = keyWord;
}

KeyAction KeyTranslator::keyDown(const SDL_KeyboardEvent& key, double nowMs) {
  // The host's own repeats are ignored: repeat() makes the PC's.
  if (key.repeat != 0) return KeyAction::Nothing;
  settle(nowMs);
  const SDL_Scancode sc = key.keysym.scancode;
  const uint16_t mod = key.keysym.mod;
  if (isModifier(sc)) {
    if (sc == SDL_SCANCODE_LALT) {
      altCodeActive = false;
      altCode = 0;
    }
    return KeyAction::Nothing;
  }
  // Only the left Alt is Alt: on many layouts the right one is AltGr, which
  // types characters.
  const bool alt = (mod & KMOD_LALT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const uint8_t scan = pcScanCode(sc);

  textExpected = false;
  heldKey = sc;
  heldWord = 0;
  nextRepeatMs = nowMs + kRepeatDelayMs;

  if (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER)) {
    heldKey = SDL_SCANCODE_UNKNOWN;
    return KeyAction::ToggleFullScreen;
  }

  const int digit = keypadDigit(sc);
  if (alt && digit >= 0) {
    // The BIOS adds up the decimal code in a byte and types it when Alt is released.
    altCode = static_cast<uint8_t>(altCode * 10 + digit);
    altCodeActive = true;
    return KeyAction::Nothing;
  }
  altCodeActive = false;
  altCode = 0;

  if (digit >= 0 || sc == SDL_SCANCODE_KP_PERIOD) {
    // Num Lock is the host's: its text event (or none) says which this key is.
    // The host also applies Shift's inversion of Num Lock, as a PC does.
    if (!alt) {
      keypadPending = true;
      keypadScan = scan;
      keypadCtrl = ctrl;
      keypadKey = sc;
    }
    return KeyAction::Nothing;
  }

  switch (sc) {
    case SDL_SCANCODE_KP_DIVIDE: emit(alt ? word(0xA4, 0) : word(scan, '/'), sc, nowMs); return KeyAction::Nothing;
    case SDL_SCANCODE_KP_MULTIPLY: emit(alt ? word(0x37, 0) : word(scan, '*'), sc, nowMs); return KeyAction::Nothing;
    case SDL_SCANCODE_KP_MINUS: emit(alt ? word(0x4A, 0) : word(scan, '-'), sc, nowMs); return KeyAction::Nothing;
    case SDL_SCANCODE_KP_PLUS: emit(alt ? word(0x4E, 0) : word(scan, '+'), sc, nowMs); return KeyAction::Nothing;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: emit(word(0x1C, ctrl ? 10 : 13), sc, nowMs); return KeyAction::Nothing;
    case SDL_SCANCODE_ESCAPE: emit(word(0x01, 27), sc, nowMs); return KeyAction::Nothing;
    case SDL_SCANCODE_BACKSPACE:
      emit(alt ? word(0x0E, 0) : word(0x0E, ctrl ? 127 : 8), sc, nowMs);
      return KeyAction::Nothing;
    case SDL_SCANCODE_TAB:
      emit(alt ? word(0xA5, 0) : ctrl ? word(0x94, 0) : shift ? word(0x0F, 0) : word(0x0F, 9), sc, nowMs);
      return KeyAction::Nothing;
    default:
      break;
  }

  if (isGreyNavigation(sc)) {
    // The grey keys: with Alt the enhanced keyboard's codes (Alt+Home 151,
    // Alt+Up 152, ...), which lie 80 above the plain ones.
    const uint8_t s = alt ? static_cast<uint8_t>(scan + 0x50) : ctrl ? ctrlNavigationScan(scan) : scan;
    emit(word(s, 0), sc, nowMs);
    return KeyAction::Nothing;
  }

  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
    const uint8_t s = static_cast<uint8_t>(scan + (alt ? 0x2D : ctrl ? 0x23 : shift ? 0x19 : 0));
    emit(word(s, 0), sc, nowMs);
    return KeyAction::Nothing;
  }
  if (sc == SDL_SCANCODE_F11 || sc == SDL_SCANCODE_F12) {
    const uint8_t base = sc == SDL_SCANCODE_F11 ? 0x85 : 0x86;
    emit(word(static_cast<uint8_t>(base + (alt ? 6 : ctrl ? 4 : shift ? 2 : 0)), 0), sc, nowMs);
    return KeyAction::Nothing;
  }

  const SDL_Keycode sym = key.keysym.sym;
  const bool letter = sym >= SDLK_a && sym <= SDLK_z;
  if (alt && !ctrl) {
    // Alt with a letter gives its scan code and no character; with the top row's
    // digits, minus and equals the codes 120 to 131.
    if (letter) {
      emit(word(scan, 0), sc, nowMs);
    } else if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) {
      emit(word(static_cast<uint8_t>(0x78 + (sc - SDL_SCANCODE_1)), 0), sc, nowMs);
    } else if (sc == SDL_SCANCODE_MINUS) {
      emit(word(0x82, 0), sc, nowMs);
    } else if (sc == SDL_SCANCODE_EQUALS) {
      emit(word(0x83, 0), sc, nowMs);
    }
    return KeyAction::Nothing;
  }
  if (ctrl) {
    // Ctrl with a letter gives the control character 1..26.
    if (letter) emit(word(scan, static_cast<uint8_t>(sym - SDLK_a + 1)), sc, nowMs);
    return KeyAction::Nothing;
  }

  // A printable key: its character follows as a text event.
  textExpected = true;
  textScan = scan;
  textKey = sc;
  return KeyAction::Nothing;
}

void KeyTranslator::keyUp(const SDL_KeyboardEvent& key, double nowMs) {
  settle(nowMs);
  const SDL_Scancode sc = key.keysym.scancode;
  if (sc == heldKey) {
    heldKey = SDL_SCANCODE_UNKNOWN;
    heldWord = 0;
  }
  if (sc == SDL_SCANCODE_LALT) {
    // A code of 0 types nothing: it would read as the first half of an extended key.
    if (altCodeActive && altCode != 0 && push != nullptr) push(word(0, altCode));
    altCodeActive = false;
    altCode = 0;
  }
}

void KeyTranslator::text(const char* utf8, double nowMs) {
  if (keypadPending) {
    keypadPending = false;
    const unsigned char ch = static_cast<unsigned char>(utf8[0]);
    if (ch >= 32 && ch < 127) {
      emit(word(keypadScan, ch), keypadKey, nowMs);
      return;
    }
    keypadPending = true;
    settle(nowMs);
    return;
  }
  if (!textExpected) return;
  textExpected = false;
  // Characters outside ASCII have no place in the programs' font and are dropped;
  // the scan code belongs to the first character only.
  bool first = true;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p != 0; ++p) {
    if (*p >= 0x80) {
      first = false;
      continue;
    }
    if (*p < 32 || *p == 127) continue;
    emit(word(first ? textScan : 0, *p), textKey, nowMs);
    first = false;
  }
}

void KeyTranslator::settle(double nowMs) {
  if (!keypadPending) return;
  keypadPending = false;
  // Keypad 5 without Num Lock types nothing on a PC.
  if (keypadKey != SDL_SCANCODE_KP_5)
    emit(word(keypadCtrl ? ctrlNavigationScan(keypadScan) : keypadScan, 0), keypadKey, nowMs);
}

void KeyTranslator::repeat(double nowMs) {
  if (heldKey == SDL_SCANCODE_UNKNOWN || heldWord == 0) return;
  // After a long stall the buffer holds at most 15 anyway; catch up and go on.
  int n = 0;
  while (nowMs >= nextRepeatMs) {
    if (n++ < 16 && push != nullptr) push(heldWord);
    nextRepeatMs += kRepeatPeriodMs;
    if (n > 16) {
      nextRepeatMs = nowMs + kRepeatPeriodMs;
      break;
    }
  }
}

void KeyTranslator::releaseAll() {
  heldKey = SDL_SCANCODE_UNKNOWN;
  heldWord = 0;
  altCodeActive = false;
  altCode = 0;
  textExpected = false;
  keypadPending = false;
}

}  // namespace pc::window
