// The player's settings file: what a window program keeps from run to run, the
// window's size, full screen, the scaling, focus pause and a key map. It lives in
// $XDG_CONFIG_HOME/zorvik/settings.conf (~/.config/zorvik/ when XDG_CONFIG_HOME is
// not an absolute path), is read at every start and never written: the player
// writes it. One setting a line, "#" starts a comment:
//
//   window = 1280x960         the window's size, each side 1 to 16384
//   fullscreen = yes          yes or no
//   scaling = nearest         sharp or nearest
//   focus-pause = no          yes or no: freeze while the window lacks the keyboard
//   key W = Up                the host key W types the PC's Up (script key names)
//
// A line that cannot be read is reported with the file's name and its number and
// ignored; the rest of the file still counts. What the command line gives wins.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keymap.h"
#include "platform/pc.h"

namespace pc {

struct Settings {
  std::optional<int> width, height;  // both or neither
  std::optional<bool> fullScreen;
  std::optional<WindowOptions::Scaling> scaling;
  std::optional<bool> focusPause;
  KeyMap keys;
};

// Where the settings file is: $XDG_CONFIG_HOME/zorvik/settings.conf, else
// $HOME/.config/zorvik/settings.conf; "" when neither variable helps.
std::string settingsPath();

// Reads settings from text, the contents of the file named file; every line it
// cannot read adds "FILE:LINE: what is wrong; the line is ignored" to faults.
Settings parseSettings(std::string_view text, const std::string& file,
                       std::vector<std::string>& faults);

// Reads the file at path. A missing file is no fault (the defaults); one that
// cannot be read adds "FILE: cannot read it (why); the defaults are used".
Settings readSettings(const std::string& path, std::vector<std::string>& faults);

// A window size as WIDTHxHEIGHT, each side 1 to kLargestWindowSide pixels.
inline constexpr int kLargestWindowSide = 16384;
bool parseWindowSize(std::string_view text, int& width, int& height);

}  // namespace pc
