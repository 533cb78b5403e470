// The player's key map: host keys named by their place on the keyboard, each
// standing for a key of the PC (a BIOS keystroke). The places are numbered as
// the PC numbers them, by set-1 scan code, with kExtendedKey added for the keys
// a PC keyboard sends with the E0 prefix (the grey cursor block, the keypad's
// Enter and slash), so a window and a browser, which both report key places,
// read the same map. No host library is included here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

inline constexpr uint16_t kExtendedKey = 0x100;

// One line of the map: the host key at place `position` types `keyWord`.
struct KeyBinding {
  uint16_t position = 0;
  uint16_t keyWord = 0;
};
using KeyMap = std::vector<KeyBinding>;

// The place of a host key by its name, as the settings file writes it: a letter
// or a digit ("W", "7"), "F1" to "F12", "Esc", "Enter", "Space", "Tab",
// "Backspace", the grey keys "Up", "Down", "Left", "Right", "Home", "End",
// "PgUp", "PgDn", "Ins", "Del", the keypad's "KP0" to "KP9", "KP.", "KP+",
// "KP-", "KP*", "KP/", "KPEnter", and the punctuation keys by the character they
// type unshifted on a US keyboard ("-", "=", "[", "]", ";", "'", "`", "\", ",",
// ".", "/"). Letters and names in any case; false for an unknown name.
bool keyPositionOf(const std::string& name, uint16_t& position);
// The keystroke the map gives the host key at position; 0 when it maps none. The
// last binding of a position wins.
uint16_t mappedKey(const KeyMap& map, uint16_t position);

}  // namespace pc
