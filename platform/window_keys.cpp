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
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_SCROLLLOCK:
    case SDL_SCANCODE_MODE: return true;
    default: return false;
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

// The keys whose keystrokes are built here rather than typed by the host: the
// keystroke alone and with Shift, Ctrl or Alt, (scan code << 8) | character. Alt
// is tested first, then Ctrl, then Shift, as the BIOS does.
struct KeyWords {
  SDL_Scancode key;
  uint16_t plain;
  uint16_t shift;
  uint16_t ctrl;
  uint16_t alt;
};

constexpr KeyWords kBuiltKeys[] = {
    // The keypad's operators; with Alt the enhanced keyboard's codes.
    {SDL_SCANCODE_KP_DIVIDE, 0x352F, 0x352F, 0x352F, 0xA400},
    {SDL_SCANCODE_KP_MULTIPLY, 0x372A, 0x372A, 0x372A, 0x3700},
    {SDL_SCANCODE_KP_MINUS, 0x4A2D, 0x4A2D, 0x4A2D, 0x4A00},
    {SDL_SCANCODE_KP_PLUS, 0x4E2B, 0x4E2B, 0x4E2B, 0x4E00},
    // Enter (Ctrl gives line feed; Alt+Enter switches full screen before the
    // table is asked), Esc, Backspace (Ctrl gives DEL) and Tab.
    {SDL_SCANCODE_RETURN, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C0D},
    {SDL_SCANCODE_KP_ENTER, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C0D},
    {SDL_SCANCODE_ESCAPE, 0x011B, 0x011B, 0x011B, 0x011B},
    {SDL_SCANCODE_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {SDL_SCANCODE_TAB, 0x0F09, 0x0F00, 0x9400, 0xA500},
    // The grey cursor keys: with Alt the enhanced keyboard's codes, 80 above the
    // plain ones (Alt+Home 151, Alt+Up 152, ...).
    {SDL_SCANCODE_HOME, 0x4700, 0x4700, 0x7700, 0x9700},
    {SDL_SCANCODE_UP, 0x4800, 0x4800, 0x8D00, 0x9800},
    {SDL_SCANCODE_PAGEUP, 0x4900, 0x4900, 0x8400, 0x9900},
    {SDL_SCANCODE_LEFT, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {SDL_SCANCODE_RIGHT, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {SDL_SCANCODE_END, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {SDL_SCANCODE_DOWN, 0x5000, 0x5000, 0x9100, 0xA000},
    {SDL_SCANCODE_PAGEDOWN, 0x5100, 0x5100, 0x7600, 0xA100},
    {SDL_SCANCODE_INSERT, 0x5200, 0x5200, 0x9200, 0xA200},
    {SDL_SCANCODE_DELETE, 0x5300, 0x5300, 0x9300, 0xA300},
    // The function keys.
    {SDL_SCANCODE_F1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {SDL_SCANCODE_F2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {SDL_SCANCODE_F3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {SDL_SCANCODE_F4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {SDL_SCANCODE_F5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {SDL_SCANCODE_F6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {SDL_SCANCODE_F7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {SDL_SCANCODE_F8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {SDL_SCANCODE_F9, 0x4300, 0x5C00, 0x6600, 0x7000},
    {SDL_SCANCODE_F10, 0x4400, 0x5D00, 0x6700, 0x7100},
    {SDL_SCANCODE_F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {SDL_SCANCODE_F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
};

const KeyWords* builtKey(SDL_Scancode key) {
  for (const KeyWords& k : kBuiltKeys)
    if (k.key == key) return &k;
  return nullptr;
}

// Ctrl with a cursor key of the keypad, by the key's plain scan code (71 Home ..
// 83 Del): the same as with the grey key of that scan code.
uint8_t ctrlNavigationScan(uint8_t scan) {
  for (const KeyWords& k : kBuiltKeys)
    if ((k.plain & 0xFF) == 0 && (k.plain >> 8) == scan && scan >= 0x47 && scan <= 0x53)
      return static_cast<uint8_t>(k.ctrl >> 8);
  return 0;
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
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_KP_7: return 0x47;
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_KP_8: return 0x48;
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_KP_9: return 0x49;
    case SDL_SCANCODE_KP_MINUS: return 0x4A;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_KP_4: return 0x4B;
    case SDL_SCANCODE_KP_5: return 0x4C;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_KP_6: return 0x4D;
    case SDL_SCANCODE_KP_PLUS: return 0x4E;
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_KP_1: return 0x4F;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_KP_2: return 0x50;
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_KP_3: return 0x51;
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_KP_0: return 0x52;
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_KP_PERIOD: return 0x53;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
    case SDL_SCANCODE_F11: return 0x57;
    case SDL_SCANCODE_F12: return 0x58;
    case SDL_SCANCODE_KP_ENTER: return 0x1C;
    default: return 0;
  }
}

uint16_t keyPosition(SDL_Scancode key) {
  const uint8_t scan = pcScanCode(key);
  if (scan == 0) return 0;
  switch (key) {
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_KP_DIVIDE: return static_cast<uint16_t>(kExtendedKey | scan);
    default: return scan;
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

  if (const uint16_t mapped = map.empty() ? 0 : mappedKey(map, keyPosition(sc)); mapped != 0) {
    altCodeActive = false;
    altCode = 0;
    emit(mapped, sc, nowMs);
    return KeyAction::Nothing;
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

  if (const KeyWords* built = builtKey(sc)) {
    emit(alt ? built->alt : ctrl ? built->ctrl : shift ? built->shift : built->plain, sc, nowMs);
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
