// Host key places by name, and the look-up of the player's key map.
#include "platform/keymap.h"

#include <cctype>

namespace pc {

namespace {

struct NamedPosition {
  const char* name;
  uint16_t position;
};

constexpr NamedPosition kPositions[] = {
    {"Esc", 0x01},   {"1", 0x02},     {"2", 0x03},     {"3", 0x04},         {"4", 0x05},
    {"5", 0x06},     {"6", 0x07},     {"7", 0x08},     {"8", 0x09},         {"9", 0x0A},
    {"0", 0x0B},     {"-", 0x0C},     {"=", 0x0D},     {"Backspace", 0x0E}, {"Tab", 0x0F},
    {"Q", 0x10},     {"W", 0x11},     {"E", 0x12},     {"R", 0x13},         {"T", 0x14},
    {"Y", 0x15},     {"U", 0x16},     {"I", 0x17},     {"O", 0x18},         {"P", 0x19},
    {"[", 0x1A},     {"]", 0x1B},     {"Enter", 0x1C}, {"A", 0x1E},         {"S", 0x1F},
    {"D", 0x20},     {"F", 0x21},     {"G", 0x22},     {"H", 0x23},         {"J", 0x24},
    {"K", 0x25},     {"L", 0x26},     {";", 0x27},     {"'", 0x28},         {"`", 0x29},
    {"\\", 0x2B},    {"Z", 0x2C},     {"X", 0x2D},     {"C", 0x2E},         {"V", 0x2F},
    {"B", 0x30},     {"N", 0x31},     {"M", 0x32},     {",", 0x33},         {".", 0x34},
    {"/", 0x35},     {"KP*", 0x37},   {"Space", 0x39}, {"F1", 0x3B},        {"F2", 0x3C},
    {"F3", 0x3D},    {"F4", 0x3E},    {"F5", 0x3F},    {"F6", 0x40},        {"F7", 0x41},
    {"F8", 0x42},    {"F9", 0x43},    {"F10", 0x44},   {"KP7", 0x47},       {"KP8", 0x48},
    {"KP9", 0x49},   {"KP-", 0x4A},   {"KP4", 0x4B},   {"KP5", 0x4C},       {"KP6", 0x4D},
    {"KP+", 0x4E},   {"KP1", 0x4F},   {"KP2", 0x50},   {"KP3", 0x51},       {"KP0", 0x52},
    {"KP.", 0x53},   {"F11", 0x57},   {"F12", 0x58},   {"KPEnter", 0x11C},  {"KP/", 0x135},
    {"Home", 0x147}, {"Up", 0x148},   {"PgUp", 0x149}, {"Left", 0x14B},     {"Right", 0x14D},
    {"End", 0x14F},  {"Down", 0x150}, {"PgDn", 0x151}, {"Ins", 0x152},      {"Del", 0x153},
};

bool sameName(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && b[i] == '\0';
}

}  // namespace

bool keyPositionOf(const std::string& name, uint16_t& position) {
  for (const NamedPosition& p : kPositions)
    if (sameName(name, p.name)) {
      position = p.position;
      return true;
    }
  return false;
}

uint16_t mappedKey(const KeyMap& map, uint16_t position) {
  uint16_t word = 0;
  for (const KeyBinding& b : map)
    if (b.position == position) word = b.keyWord;
  return word;
}

}  // namespace pc
