// Turns the host keyboard (SDL key and text events) into the keystrokes a PC BIOS
// puts into its type-ahead buffer, (scan code << 8) | character, including the
// keypad with and without Num Lock, Alt plus keypad digits, and the typematic
// repeat of a held key, which is generated here so it is the same on every host.
// Private to the window backend.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/keymap.h"

namespace pc::window {

// PC keyboard defaults: the first repeat after 500 ms, then 10.9 a second.
inline constexpr double kRepeatDelayMs = 500.0;
inline constexpr double kRepeatPeriodMs = 1000.0 / 10.9;

// What a key-down asks of the window rather than of the keyboard buffer.
enum class KeyAction { Nothing, ToggleFullScreen };

struct KeyTranslator {
  // Where finished keystrokes go (the BIOS buffer; a full buffer drops them).
  bool (*push)(uint16_t keyWord) = nullptr;
  // The player's key map: a mapped key types its PC key, with any modifiers,
  // and repeats it while held.
  KeyMap map;

  // Feed every SDL_KEYDOWN, SDL_KEYUP and SDL_TEXTINPUT, with the time it was seen.
  KeyAction keyDown(const SDL_KeyboardEvent& key, double nowMs);
  void keyUp(const SDL_KeyboardEvent& key, double nowMs);
  void text(const char* utf8, double nowMs);
  // Ends a keypad key still waiting for its text: none came, so it is a cursor
  // key. Called after each batch of events, before the program looks at the keys.
  void settle(double nowMs);
  // Emits the repeats of the held key that fell due by nowMs.
  void repeat(double nowMs);
  // The window lost the keyboard: nothing is held any more.
  void releaseAll();

  // The key whose characters arrive as text events: its scan code, until its text.
  bool textExpected = false;
  uint8_t textScan = 0;
  SDL_Scancode textKey = SDL_SCANCODE_UNKNOWN;

  // A keypad key types a digit when the host's Num Lock (and Shift) make it
  // one, which the host tells by a text event right after the key; until then
  // it waits here.
  bool keypadPending = false;
  uint8_t keypadScan = 0;
  bool keypadCtrl = false;
  SDL_Scancode keypadKey = SDL_SCANCODE_UNKNOWN;

  // The held key that repeats (the last one pressed, as on a PC keyboard).
  SDL_Scancode heldKey = SDL_SCANCODE_UNKNOWN;
  uint16_t heldWord = 0;  // 0 while its keystroke is not known yet, or it makes none
  double nextRepeatMs = 0;

  // Alt plus keypad digits: the decimal code typed so far while Alt is held.
  bool altCodeActive = false;
  uint8_t altCode = 0;

 private:
  void emit(uint16_t word, SDL_Scancode key, double nowMs);
};

// The PC set-1 scan code of a key position, 0 when the PC keyboard has none.
uint8_t pcScanCode(SDL_Scancode key);
// The place of a key as the key map names it: its scan code, plus kExtendedKey
// for the keys a PC sends with the E0 prefix; 0 when the PC keyboard has none.
uint16_t keyPosition(SDL_Scancode key);

}  // namespace pc::window
