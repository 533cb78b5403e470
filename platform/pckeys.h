// Host keys to the keystrokes a PC BIOS puts into its type-ahead buffer, (scan
// code << 8) | character, for every backend with a host keyboard (the window, the
// browser): the keypad with and without Num Lock, Alt plus keypad digits, and the
// typematic repeat of a held key, which is generated here so it is the same on
// every host. Keys are named by their position as the USB HID keyboard usages
// number them (the browser's KeyboardEvent.code names them, and SDL's scan codes
// use the same numbers), so no host's own key type appears here.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace pc::keys {

// PC keyboard defaults: the first repeat after 500 ms, then 10.9 a second.
inline constexpr double kRepeatDelayMs = 500.0;
inline constexpr double kRepeatPeriodMs = 1000.0 / 10.9;

// A key position: its USB HID usage on the keyboard page. The names are those of
// KeyboardEvent.code. Mode (257) is no usage: the host's mode switch key, if any.
enum class Key : uint16_t {
  Unknown = 0,
  KeyA = 4,
  KeyB = 5,
  KeyC = 6,
  KeyD = 7,
  KeyE = 8,
  KeyF = 9,
  KeyG = 10,
  KeyH = 11,
  KeyI = 12,
  KeyJ = 13,
  KeyK = 14,
  KeyL = 15,
  KeyM = 16,
  KeyN = 17,
  KeyO = 18,
  KeyP = 19,
  KeyQ = 20,
  KeyR = 21,
  KeyS = 22,
  KeyT = 23,
  KeyU = 24,
  KeyV = 25,
  KeyW = 26,
  KeyX = 27,
  KeyY = 28,
  KeyZ = 29,
  Digit1 = 30,
  Digit2 = 31,
  Digit3 = 32,
  Digit4 = 33,
  Digit5 = 34,
  Digit6 = 35,
  Digit7 = 36,
  Digit8 = 37,
  Digit9 = 38,
  Digit0 = 39,
  Enter = 40,
  Escape = 41,
  Backspace = 42,
  Tab = 43,
  Space = 44,
  Minus = 45,
  Equal = 46,
  BracketLeft = 47,
  BracketRight = 48,
  Backslash = 49,
  IntlHash = 50,
  Semicolon = 51,
  Quote = 52,
  Backquote = 53,
  Comma = 54,
  Period = 55,
  Slash = 56,
  CapsLock = 57,
  F1 = 58,
  F2 = 59,
  F3 = 60,
  F4 = 61,
  F5 = 62,
  F6 = 63,
  F7 = 64,
  F8 = 65,
  F9 = 66,
  F10 = 67,
  F11 = 68,
  F12 = 69,
  ScrollLock = 71,
  Pause = 72,
  Insert = 73,
  Home = 74,
  PageUp = 75,
  Delete = 76,
  End = 77,
  PageDown = 78,
  ArrowRight = 79,
  ArrowLeft = 80,
  ArrowDown = 81,
  ArrowUp = 82,
  NumLock = 83,
  NumpadDivide = 84,
  NumpadMultiply = 85,
  NumpadSubtract = 86,
  NumpadAdd = 87,
  NumpadEnter = 88,
  Numpad1 = 89,
  Numpad2 = 90,
  Numpad3 = 91,
  Numpad4 = 92,
  Numpad5 = 93,
  Numpad6 = 94,
  Numpad7 = 95,
  Numpad8 = 96,
  Numpad9 = 97,
  Numpad0 = 98,
  NumpadDecimal = 99,
  IntlBackslash = 100,
  ControlLeft = 224,
  ShiftLeft = 225,
  AltLeft = 226,
  MetaLeft = 227,
  ControlRight = 228,
  ShiftRight = 229,
  AltRight = 230,
  MetaRight = 231,
  Mode = 257,
};

// The position KeyboardEvent.code names ("KeyA", "ArrowUp", "Numpad7"), Unknown
// for a name the PC keyboard has no key for.
Key keyOfCode(std::string_view code);

// A key going down or up as the host reports it.
struct KeyEvent {
  Key key = Key::Unknown;
  bool repeat = false;  // the host's own auto-repeat (ignored: the PC's is made here)
  bool leftAlt = false;
  bool ctrl = false;
  bool shift = false;
  // The letter a..z the host's layout gives this key, 0 when none: Ctrl and Alt
  // combinations follow the layout's letters, as typed characters do.
  char letter = 0;
};

// One line of the player's key map: the host key at `key` types `keyWord`.
struct KeyBinding {
  Key key = Key::Unknown;
  uint16_t keyWord = 0;
};
using KeyMap = std::vector<KeyBinding>;

// The keystroke the map gives the host key at key; 0 when it maps none. The last
// binding of a key wins.
uint16_t mappedKey(const KeyMap& map, Key key);

// What a key-down asks of the backend rather than of the keyboard buffer.
// Pause: the Pause key, which makes no keystroke; the backend holds the program
// until the next key, which the program does not get either.
enum class KeyAction { Nothing, ToggleFullScreen, Pause };

struct KeyTranslator {
  // Where finished keystrokes go (the BIOS buffer; a full buffer drops them).
  bool (*push)(uint16_t keyWord) = nullptr;
  // The player's key map: a mapped key types its PC key, with any modifiers,
  // and repeats it while held.
  KeyMap map;

  // Feed every key-down and key-up, and every typed text (UTF-8) that follows a
  // key-down, with the time it was seen.
  KeyAction keyDown(const KeyEvent& key, double nowMs);
  void keyUp(const KeyEvent& key, double nowMs);
  void text(const char* utf8, double nowMs);
  // Ends a keypad key still waiting for its text: none came, so it is a cursor
  // key. Called after each batch of events, before the program looks at the keys.
  void settle(double nowMs);
  // Emits the repeats of the held key that fell due by nowMs.
  void repeat(double nowMs);
  // The backend lost the keyboard: nothing is held any more.
  void releaseAll();

  // The key whose characters arrive as text events: its scan code, until its text.
  bool textExpected = false;
  uint8_t textScan = 0;
  Key textKey = Key::Unknown;

  // A keypad key types a digit when the host's Num Lock (and Shift) make it
  // one, which the host tells by a text event right after the key; until then
  // it waits here.
  bool keypadPending = false;
  uint8_t keypadScan = 0;
  bool keypadCtrl = false;
  Key keypadKey = Key::Unknown;

  // The held key that repeats (the last one pressed, as on a PC keyboard).
  Key heldKey = Key::Unknown;
  uint16_t heldWord = 0;  // 0 while its keystroke is not known yet, or it makes none
  double nextRepeatMs = 0;

  // Alt plus keypad digits: the decimal code typed so far while Alt is held.
  bool altCodeActive = false;
  uint8_t altCode = 0;

 private:
  void emit(uint16_t word, Key key, double nowMs);
};

// The PC set-1 scan code of a key position, 0 when the PC keyboard has none.
uint8_t pcScanCode(Key key);
// A shift, lock or mode key: it types nothing by itself.
bool isModifier(Key key);

}  // namespace pc::keys
