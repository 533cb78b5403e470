// The BIOS keyboard (int 16h) and the run-time library's keyPressed and readKey.
#pragma once

#include <cstdint>

namespace pc {

// The type-ahead buffer holds 15 keystrokes, each a word (scan code << 8) | character.
bool biosKeyWaiting();     // int 16h function 1
uint16_t biosReadKey();    // int 16h function 0; waits for a keystroke
void biosFlushKeyboard();  // sets the buffer's tail to its head

// The keyboard as the run-time library gives it: keyPressed is true while a
// keystroke waits, and also while the second half of an extended key is pending;
// readKey returns the character, or 0 and then the scan code at the next read.
bool keyPressed();
uint8_t readKey();

}  // namespace pc
