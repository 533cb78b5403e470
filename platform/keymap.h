// The player's key map: host keys named by their place on the keyboard, each
// standing for a key of the PC (a BIOS keystroke). Places are the key positions
// of pckeys.h, which the window and the browser both report, so both read the
// same map. No host library is included here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pckeys.h"

namespace pc {

using keys::KeyBinding;
using keys::KeyMap;

// The place of a host key by its name, as the settings file writes it: a letter
// or a digit ("W", "7"), "F1" to "F12", "Esc", "Enter", "Space", "Tab",
// "Backspace", the grey keys "Up", "Down", "Left", "Right", "Home", "End",
// "PgUp", "PgDn", "Ins", "Del", the keypad's "KP0" to "KP9", "KP.", "KP+",
// "KP-", "KP*", "KP/", "KPEnter", the punctuation keys by the character they
// type unshifted on a US keyboard ("-", "=", "[", "]", ";", "'", "`", "\", ",",
// ".", "/"), or a browser's key code ("KeyW", "ArrowUp", "Numpad8"). Names of
// the short kind in any case; false for an unknown name.
bool keyPositionOf(const std::string& name, keys::Key& position);

}  // namespace pc
