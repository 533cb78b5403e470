// Host keys to BIOS keystrokes. Key positions name the scan half of a keystroke,
// as PC scan codes do; the character half of a printable key comes from the
// host's text, so it follows the host's layout and Shift. Everything else (Enter,
// Esc, cursor keys, keypad, function keys, Ctrl and Alt combinations) is built
// here from the key position and the modifiers, the way the BIOS builds it.
#include "platform/pckeys.h"

namespace pc::keys {

bool isModifier(Key key) {
  switch (key) {
    case Key::ShiftLeft:
    case Key::ShiftRight:
    case Key::ControlLeft:
    case Key::ControlRight:
    case Key::AltLeft:
    case Key::AltRight:
    case Key::MetaLeft:
    case Key::MetaRight:
    case Key::NumLock:
    case Key::CapsLock:
    case Key::ScrollLock:
    case Key::Mode: return true;
    default: return false;
  }
}

namespace {

// The keypad's digit keys: their digit, or -1 for the others.
int keypadDigit(Key key) {
  switch (key) {
    case Key::Numpad0: return 0;
    case Key::Numpad1: return 1;
    case Key::Numpad2: return 2;
    case Key::Numpad3: return 3;
    case Key::Numpad4: return 4;
    case Key::Numpad5: return 5;
    case Key::Numpad6: return 6;
    case Key::Numpad7: return 7;
    case Key::Numpad8: return 8;
    case Key::Numpad9: return 9;
    default: return -1;
  }
}

// The keys whose keystrokes are built here rather than typed by the host: the
// keystroke alone and with Shift, Ctrl or Alt, (scan code << 8) | character. Alt
// is tested first, then Ctrl, then Shift, as the BIOS does.
struct KeyWords {
  Key key;
  uint16_t plain;
  uint16_t shift;
  uint16_t ctrl;
  uint16_t alt;
};

constexpr KeyWords kBuiltKeys[] = {
    // The keypad's operators; with Alt the enhanced keyboard's codes.
    {Key::NumpadDivide, 0x352F, 0x352F, 0x352F, 0xA400},
    {Key::NumpadMultiply, 0x372A, 0x372A, 0x372A, 0x3700},
    {Key::NumpadSubtract, 0x4A2D, 0x4A2D, 0x4A2D, 0x4A00},
    {Key::NumpadAdd, 0x4E2B, 0x4E2B, 0x4E2B, 0x4E00},
    // Enter (Ctrl gives line feed; Alt+Enter switches full screen before the
    // table is asked), Esc, Backspace (Ctrl gives DEL) and Tab.
    {Key::Enter, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C0D},
    {Key::NumpadEnter, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C0D},
    {Key::Escape, 0x011B, 0x011B, 0x011B, 0x011B},
    {Key::Backspace, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {Key::Tab, 0x0F09, 0x0F00, 0x9400, 0xA500},
    // The grey cursor keys: with Alt the enhanced keyboard's codes, 80 above the
    // plain ones (Alt+Home 151, Alt+Up 152, ...).
    {Key::Home, 0x4700, 0x4700, 0x7700, 0x9700},
    {Key::ArrowUp, 0x4800, 0x4800, 0x8D00, 0x9800},
    {Key::PageUp, 0x4900, 0x4900, 0x8400, 0x9900},
    {Key::ArrowLeft, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {Key::ArrowRight, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {Key::End, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {Key::ArrowDown, 0x5000, 0x5000, 0x9100, 0xA000},
    {Key::PageDown, 0x5100, 0x5100, 0x7600, 0xA100},
    {Key::Insert, 0x5200, 0x5200, 0x9200, 0xA200},
    {Key::Delete, 0x5300, 0x5300, 0x9300, 0xA300},
    // The function keys.
    {Key::F1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {Key::F2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {Key::F3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {Key::F4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {Key::F5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {Key::F6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {Key::F7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {Key::F8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {Key::F9, 0x4300, 0x5C00, 0x6600, 0x7000},
    {Key::F10, 0x4400, 0x5D00, 0x6700, 0x7100},
    {Key::F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {Key::F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
};

const KeyWords* builtKey(Key key) {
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

Key keyOfCode(std::string_view code) {
  struct Named {
    std::string_view code;
    Key key;
  };
  static constexpr Named kCodes[] = {
      {"KeyA", Key::KeyA},
      {"KeyB", Key::KeyB},
      {"KeyC", Key::KeyC},
      {"KeyD", Key::KeyD},
      {"KeyE", Key::KeyE},
      {"KeyF", Key::KeyF},
      {"KeyG", Key::KeyG},
      {"KeyH", Key::KeyH},
      {"KeyI", Key::KeyI},
      {"KeyJ", Key::KeyJ},
      {"KeyK", Key::KeyK},
      {"KeyL", Key::KeyL},
      {"KeyM", Key::KeyM},
      {"KeyN", Key::KeyN},
      {"KeyO", Key::KeyO},
      {"KeyP", Key::KeyP},
      {"KeyQ", Key::KeyQ},
      {"KeyR", Key::KeyR},
      {"KeyS", Key::KeyS},
      {"KeyT", Key::KeyT},
      {"KeyU", Key::KeyU},
      {"KeyV", Key::KeyV},
      {"KeyW", Key::KeyW},
      {"KeyX", Key::KeyX},
      {"KeyY", Key::KeyY},
      {"KeyZ", Key::KeyZ},
      {"Digit1", Key::Digit1},
      {"Digit2", Key::Digit2},
      {"Digit3", Key::Digit3},
      {"Digit4", Key::Digit4},
      {"Digit5", Key::Digit5},
      {"Digit6", Key::Digit6},
      {"Digit7", Key::Digit7},
      {"Digit8", Key::Digit8},
      {"Digit9", Key::Digit9},
      {"Digit0", Key::Digit0},
      {"Enter", Key::Enter},
      {"Escape", Key::Escape},
      {"Backspace", Key::Backspace},
      {"Tab", Key::Tab},
      {"Space", Key::Space},
      {"Minus", Key::Minus},
      {"Equal", Key::Equal},
      {"BracketLeft", Key::BracketLeft},
      {"BracketRight", Key::BracketRight},
      {"Backslash", Key::Backslash},
      {"IntlHash", Key::IntlHash},
      {"Semicolon", Key::Semicolon},
      {"Quote", Key::Quote},
      {"Backquote", Key::Backquote},
      {"Comma", Key::Comma},
      {"Period", Key::Period},
      {"Slash", Key::Slash},
      {"CapsLock", Key::CapsLock},
      {"F1", Key::F1},
      {"F2", Key::F2},
      {"F3", Key::F3},
      {"F4", Key::F4},
      {"F5", Key::F5},
      {"F6", Key::F6},
      {"F7", Key::F7},
      {"F8", Key::F8},
      {"F9", Key::F9},
      {"F10", Key::F10},
      {"F11", Key::F11},
      {"F12", Key::F12},
      {"ScrollLock", Key::ScrollLock},
      {"Pause", Key::Pause},
      {"Insert", Key::Insert},
      {"Home", Key::Home},
      {"PageUp", Key::PageUp},
      {"Delete", Key::Delete},
      {"End", Key::End},
      {"PageDown", Key::PageDown},
      {"ArrowRight", Key::ArrowRight},
      {"ArrowLeft", Key::ArrowLeft},
      {"ArrowDown", Key::ArrowDown},
      {"ArrowUp", Key::ArrowUp},
      {"NumLock", Key::NumLock},
      {"NumpadDivide", Key::NumpadDivide},
      {"NumpadMultiply", Key::NumpadMultiply},
      {"NumpadSubtract", Key::NumpadSubtract},
      {"NumpadAdd", Key::NumpadAdd},
      {"NumpadEnter", Key::NumpadEnter},
      {"Numpad1", Key::Numpad1},
      {"Numpad2", Key::Numpad2},
      {"Numpad3", Key::Numpad3},
      {"Numpad4", Key::Numpad4},
      {"Numpad5", Key::Numpad5},
      {"Numpad6", Key::Numpad6},
      {"Numpad7", Key::Numpad7},
      {"Numpad8", Key::Numpad8},
      {"Numpad9", Key::Numpad9},
      {"Numpad0", Key::Numpad0},
      {"NumpadDecimal", Key::NumpadDecimal},
      {"IntlBackslash", Key::IntlBackslash},
      {"ControlLeft", Key::ControlLeft},
      {"ShiftLeft", Key::ShiftLeft},
      {"AltLeft", Key::AltLeft},
      {"MetaLeft", Key::MetaLeft},
      {"ControlRight", Key::ControlRight},
      {"ShiftRight", Key::ShiftRight},
      {"AltRight", Key::AltRight},
      {"MetaRight", Key::MetaRight},
  };
  for (const Named& n : kCodes)
    if (n.code == code) return n.key;
  return Key::Unknown;
}

uint8_t pcScanCode(Key key) {
  switch (key) {
    case Key::Escape: return 0x01;
    case Key::Digit1: return 0x02;
    case Key::Digit2: return 0x03;
    case Key::Digit3: return 0x04;
    case Key::Digit4: return 0x05;
    case Key::Digit5: return 0x06;
    case Key::Digit6: return 0x07;
    case Key::Digit7: return 0x08;
    case Key::Digit8: return 0x09;
    case Key::Digit9: return 0x0A;
    case Key::Digit0: return 0x0B;
    case Key::Minus: return 0x0C;
    case Key::Equal: return 0x0D;
    case Key::Backspace: return 0x0E;
    case Key::Tab: return 0x0F;
    case Key::KeyQ: return 0x10;
    case Key::KeyW: return 0x11;
    case Key::KeyE: return 0x12;
    case Key::KeyR: return 0x13;
    case Key::KeyT: return 0x14;
    case Key::KeyY: return 0x15;
    case Key::KeyU: return 0x16;
    case Key::KeyI: return 0x17;
    case Key::KeyO: return 0x18;
    case Key::KeyP: return 0x19;
    case Key::BracketLeft: return 0x1A;
    case Key::BracketRight: return 0x1B;
    case Key::Enter: return 0x1C;
    case Key::KeyA: return 0x1E;
    case Key::KeyS: return 0x1F;
    case Key::KeyD: return 0x20;
    case Key::KeyF: return 0x21;
    case Key::KeyG: return 0x22;
    case Key::KeyH: return 0x23;
    case Key::KeyJ: return 0x24;
    case Key::KeyK: return 0x25;
    case Key::KeyL: return 0x26;
    case Key::Semicolon: return 0x27;
    case Key::Quote: return 0x28;
    case Key::Backquote: return 0x29;
    case Key::Backslash: return 0x2B;
    case Key::IntlHash: return 0x2B;
    case Key::KeyZ: return 0x2C;
    case Key::KeyX: return 0x2D;
    case Key::KeyC: return 0x2E;
    case Key::KeyV: return 0x2F;
    case Key::KeyB: return 0x30;
    case Key::KeyN: return 0x31;
    case Key::KeyM: return 0x32;
    case Key::Comma: return 0x33;
    case Key::Period: return 0x34;
    case Key::Slash: return 0x35;
    case Key::NumpadDivide: return 0x35;
    case Key::NumpadMultiply: return 0x37;
    case Key::Space: return 0x39;
    case Key::F1: return 0x3B;
    case Key::F2: return 0x3C;
    case Key::F3: return 0x3D;
    case Key::F4: return 0x3E;
    case Key::F5: return 0x3F;
    case Key::F6: return 0x40;
    case Key::F7: return 0x41;
    case Key::F8: return 0x42;
    case Key::F9: return 0x43;
    case Key::F10: return 0x44;
    case Key::Home:
    case Key::Numpad7: return 0x47;
    case Key::ArrowUp:
    case Key::Numpad8: return 0x48;
    case Key::PageUp:
    case Key::Numpad9: return 0x49;
    case Key::NumpadSubtract: return 0x4A;
    case Key::ArrowLeft:
    case Key::Numpad4: return 0x4B;
    case Key::Numpad5: return 0x4C;
    case Key::ArrowRight:
    case Key::Numpad6: return 0x4D;
    case Key::NumpadAdd: return 0x4E;
    case Key::End:
    case Key::Numpad1: return 0x4F;
    case Key::ArrowDown:
    case Key::Numpad2: return 0x50;
    case Key::PageDown:
    case Key::Numpad3: return 0x51;
    case Key::Insert:
    case Key::Numpad0: return 0x52;
    case Key::Delete:
    case Key::NumpadDecimal: return 0x53;
    case Key::IntlBackslash: return 0x56;
    case Key::F11: return 0x57;
    case Key::F12: return 0x58;
    case Key::NumpadEnter: return 0x1C;
    default: return 0;
  }
}

void KeyTranslator::emit(uint16_t keyWord, Key key, double /*nowMs*/) {
  if (push != nullptr) push(keyWord);
  if (key == heldKey) heldWord = keyWord;
}

uint16_t mappedKey(const KeyMap& map, Key key) {
  uint16_t word = 0;
  for (const KeyBinding& b : map)
    if (b.key == key) word = b.keyWord;
  return word;
}

KeyAction KeyTranslator::keyDown(const KeyEvent& key, double nowMs) {
  // The host's own repeats are ignored: repeat() makes the PC's.
  if (key.repeat) return KeyAction::Nothing;
  settle(nowMs);
  const Key sc = key.key;
  if (sc == Key::Pause) {
    releaseAll();
    return KeyAction::Pause;
  }
  if (isModifier(sc)) {
    if (sc == Key::AltLeft) {
      altCodeActive = false;
      altCode = 0;
    }
    return KeyAction::Nothing;
  }
  const bool alt = key.leftAlt;
  const bool ctrl = key.ctrl;
  const bool shift = key.shift;
  const uint8_t scan = pcScanCode(sc);

  textExpected = false;
  heldKey = sc;
  heldWord = 0;
  nextRepeatMs = nowMs + kRepeatDelayMs;

  if (alt && (sc == Key::Enter || sc == Key::NumpadEnter)) {
    heldKey = Key::Unknown;
    return KeyAction::ToggleFullScreen;
  }

  if (const uint16_t mapped = map.empty() ? 0 : mappedKey(map, sc); mapped != 0) {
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

  if (digit >= 0 || sc == Key::NumpadDecimal) {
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

  const bool letter = key.letter >= 'a' && key.letter <= 'z';
  if (alt && !ctrl) {
    // Alt with a letter gives its scan code and no character; with the top row's
    // digits, minus and equals the codes 120 to 131.
    if (letter) {
      emit(word(scan, 0), sc, nowMs);
    } else if (sc >= Key::Digit1 && sc <= Key::Digit0) {
      emit(word(static_cast<uint8_t>(0x78 + (static_cast<int>(sc) - static_cast<int>(Key::Digit1))),
                0),
           sc, nowMs);
    } else if (sc == Key::Minus) {
      emit(word(0x82, 0), sc, nowMs);
    } else if (sc == Key::Equal) {
      emit(word(0x83, 0), sc, nowMs);
    }
    return KeyAction::Nothing;
  }
  if (ctrl) {
    // Ctrl with a letter gives the control character 1..26.
    if (letter) emit(word(scan, static_cast<uint8_t>(key.letter - 'a' + 1)), sc, nowMs);
    return KeyAction::Nothing;
  }

  // A printable key: its character follows as a text event.
  textExpected = true;
  textScan = scan;
  textKey = sc;
  return KeyAction::Nothing;
}

void KeyTranslator::keyUp(const KeyEvent& key, double nowMs) {
  settle(nowMs);
  const Key sc = key.key;
  if (sc == heldKey) {
    heldKey = Key::Unknown;
    heldWord = 0;
  }
  if (sc == Key::AltLeft) {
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
  if (keypadKey != Key::Numpad5)
    emit(word(keypadCtrl ? ctrlNavigationScan(keypadScan) : keypadScan, 0), keypadKey, nowMs);
}

void KeyTranslator::repeat(double nowMs) {
  if (heldKey == Key::Unknown || heldWord == 0) return;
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
  heldKey = Key::Unknown;
  heldWord = 0;
  altCodeActive = false;
  altCode = 0;
  textExpected = false;
  keypadPending = false;
}

}  // namespace pc::keys
