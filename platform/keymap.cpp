// Host key places by name, for the player's key map.
#include "platform/keymap.h"

#include <cctype>

namespace pc {

namespace {

using keys::Key;

// One row of the table below: a spelling and the place it stands for; sameName compares the
// spelling.
struct NamedPosition {
  const char* name;
  Key position;
};

// The names of the keys that are not a single letter or digit.
constexpr NamedPosition kPositions[] = {
    {"Esc", Key::Escape},
    {"Enter", Key::Enter},
    {"Space", Key::Space},
    {"Tab", Key::Tab},
    {"Backspace", Key::Backspace},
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
    {"Up", Key::ArrowUp},
    {"Down", Key::ArrowDown},
    {"Left", Key::ArrowLeft},
    {"Right", Key::ArrowRight},
    {"Home", Key::Home},
    {"End", Key::End},
    {"PgUp", Key::PageUp},
    {"PgDn", Key::PageDown},
    {"Ins", Key::Insert},
    {"Del", Key::Delete},
    {"KP0", Key::Numpad0},
    {"KP1", Key::Numpad1},
    {"KP2", Key::Numpad2},
    {"KP3", Key::Numpad3},
    {"KP4", Key::Numpad4},
    {"KP5", Key::Numpad5},
    {"KP6", Key::Numpad6},
    {"KP7", Key::Numpad7},
    {"KP8", Key::Numpad8},
    {"KP9", Key::Numpad9},
    {"KP.", Key::NumpadDecimal},
    {"KP+", Key::NumpadAdd},
    {"KP-", Key::NumpadSubtract},
    {"KP*", Key::NumpadMultiply},
    {"KP/", Key::NumpadDivide},
    {"KPEnter", Key::NumpadEnter},
    {"-", Key::Minus},
    {"=", Key::Equal},
    {"[", Key::BracketLeft},
    {"]", Key::BracketRight},
    {";", Key::Semicolon},
    {"'", Key::Quote},
    {"`", Key::Backquote},
    {"\\", Key::Backslash},
    {",", Key::Comma},
    {".", Key::Period},
    {"/", Key::Slash},
};

// Compares in any letter case without making a copy. The casts to unsigned char matter because
// std::tolower is undefined for a negative char, which a byte above 127 can be.
bool sameName(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  // Both must end together: "F1" against "F10" leaves the loop at i = 2 with '0' still unread, so
  // it is no match.
  return i == a.size() && b[i] == '\0';
}

}  // namespace

// Tries a single letter or digit first, then the table, then the browser's key codes. On failure
// position is still written, as Key::Unknown, so a caller cannot count on its old value.
bool keyPositionOf(const std::string& name, Key& position) {
  if (name.size() == 1) {
    const auto c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (c >= 'A' && c <= 'Z') {
      // Needs KeyA to KeyZ to be consecutive in that order: "w" is raised to 'W' and gives KeyA +
      // 22.
      position = static_cast<Key>(static_cast<uint16_t>(Key::KeyA) + (c - 'A'));
      return true;
    }
    if (c >= '1' && c <= '9') {
      position = static_cast<Key>(static_cast<uint16_t>(Key::Digit1) + (c - '1'));
      return true;
    }
    // Zero has a case of its own because the sum above counts up from Digit1.
    if (c == '0') {
      position = Key::Digit0;
      return true;
    }
  }
  // Single punctuation marks such as "-" also get here, having matched no range above.
  for (const NamedPosition& p : kPositions)
    if (sameName(name, p.name)) {
      position = p.position;
      return true;
    }
  position = keys::keyOfCode(name);
  return position != Key::Unknown;
}

}  // namespace pc
