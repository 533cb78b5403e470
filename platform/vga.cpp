// The VGA as the programs use it: the mode set, the display memory, the DAC behind
// ports 3C7h to 3C9h (3DAh is read in timing.cpp), and the picture the backends show.
#include "platform/vga.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/backend.h"
#include "platform/machine.h"

namespace pc {

namespace {

// The VGA's default colour table as mode 13h loads it.
std::array<uint8_t, 768> makeDefaultPalette() {
  std::array<uint8_t, 768> p{};
  auto set = [&p](int i, int r, int g, int b) {
    p[3 * i] = static_cast<uint8_t>(r);
    p[3 * i + 1] = static_cast<uint8_t>(g);
    p[3 * i + 2] = static_cast<uint8_t>(b);
  };
  // 16 EGA colours.
  static const uint8_t ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                     {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                     {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                     {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) set(i, ega[i][0], ega[i][1], ega[i][2]);
  // 16 greys.
  static const uint8_t grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) set(16 + i, grey[i], grey[i], grey[i]);
  // 24 hues x (high, medium, low intensity) x (high, medium, low saturation).
  static const uint8_t levels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  // The hue walk from blue through magenta, red, yellow, green, cyan, as level indexes.
  static const uint8_t walk[24][3] = {
      {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
      {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
      {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
  for (int g = 0; g < 9; ++g)
    for (int h = 0; h < 24; ++h)
      set(32 + 24 * g + h, levels[g][walk[h][0]], levels[g][walk[h][1]], levels[g][walk[h][2]]);
  // 248..255 stay black.
  return p;
}

// A function-local static, so machines made during static initialisation get it too.
const std::array<uint8_t, 768>& defaultTable() {
  static const std::array<uint8_t, 768> table = makeDefaultPalette();
  return table;
}

alignas(64) uint8_t g_displayMemory[65536];

}  // namespace

uint8_t* displayMemory() { return g_displayMemory; }

const std::array<uint8_t, 768>& defaultPalette() { return defaultTable(); }

// ---- Video BIOS and display memory ---------------------------------------------------------

void biosSetMode(uint8_t newMode) {
  Machine& m = machine();
  m.mode = newMode;
  if (newMode == kModeGraphics) {
    std::memset(m.video, 0, 65536);
    m.dac = defaultTable();
    m.dacWriteIndex = m.dacReadIndex = 0;
    m.dacComponent = 0;
    m.dacReading = false;
  }
  ++m.dacVersion;
  activeBackend().modeChanged(newMode);
}

uint8_t* videoMemory() { return g_displayMemory; }

// ---- I/O ports -------------------------------------------------------------------------

void outPort(uint16_t port, uint8_t value) {
  Machine& m = machine();
  switch (port) {
    case kPortDacWriteIndex:
      m.dacWriteIndex = value;
      m.dacComponent = 0;
      m.dacReading = false;
      break;
    case kPortDacReadIndex:
      m.dacReadIndex = value;
      m.dacComponent = 0;
      m.dacReading = true;
      break;
    case kPortDacData:
      m.dac[3 * m.dacWriteIndex + m.dacComponent] = value & 0x3F;
      ++m.dacVersion;
      if (++m.dacComponent == 3) {
        m.dacComponent = 0;
        ++m.dacWriteIndex;  // uint8_t: wraps from 255 to 0
      }
      break;
    default: break;  // other ports: ignored
  }
}

uint8_t inPort(uint16_t port) {
  Machine& m = machine();
  switch (port) {
    case kPortDacData: {
      uint8_t v = m.dac[3 * m.dacReadIndex + m.dacComponent];
      if (++m.dacComponent == 3) {
        m.dacComponent = 0;
        ++m.dacReadIndex;
      }
      return v;
    }
    case kPortDacReadIndex: return m.dacReading ? 0x03 : 0x00;  // the DAC state register
    case kPortDacWriteIndex: return m.dacWriteIndex;
    case kPortInputStatus1: return readInputStatus();
    default: return 0xFF;
  }
}

// ---- backend.h: the picture ------------------------------------------------------------

namespace backend {

const uint8_t* displayBytes() { return machine().video; }
const uint8_t* dacTable() { return machine().dac.data(); }
uint8_t mode() { return machine().mode; }
uint64_t dacVersion() { return machine().dacVersion; }

void renderRgb(uint8_t* out) {
  const Machine& m = machine();
  uint8_t scaled[768];
  for (int i = 0; i < 768; ++i) scaled[i] = pc::widenDacComponent(m.dac[i]);
  for (int i = 0; i < 64000; ++i) {
    const uint8_t* rgb = scaled + 3 * m.video[i];
    out[3 * i] = rgb[0];
    out[3 * i + 1] = rgb[1];
    out[3 * i + 2] = rgb[2];
  }
}

}  // namespace backend

}  // namespace pc
