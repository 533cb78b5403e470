// The VGA as the programs use it: the BIOS mode set, the display memory at A000h,
// the DAC's ports and the input status port (3DAh, read in timing.cpp).
#pragma once

#include <cstdint>

namespace pc {

// ---- Video BIOS and display memory -------------------------------------------------

inline constexpr uint8_t kModeGraphics = 0x13;  // 320 x 200, 256 colours
inline constexpr uint8_t kModeText = 0x03;      // 80 x 25 colour text

// Int 10h function 0. Mode 13h clears display memory and loads the VGA's default
// 256-colour table into the DAC; mode 3 leaves graphics (the window shows black).
void biosSetMode(uint8_t mode);

// The 65536-byte window at segment A000h. Its first 64000 bytes are what the
// screen shows; writes are seen at the next presentation. Valid for the whole run.
uint8_t* videoMemory();

// ---- I/O ports ---------------------------------------------------------------------

inline constexpr uint16_t kPortDacReadIndex = 0x3C7;
inline constexpr uint16_t kPortDacWriteIndex = 0x3C8;
inline constexpr uint16_t kPortDacData = 0x3C9;
inline constexpr uint16_t kPortInputStatus1 = 0x3DA;  // bit 3: vertical retrace
inline constexpr uint8_t kRetraceBit = 0x08;

// The DAC behaves as the VGA's: one index register for writing (3C8h) and one for
// reading (3C7h), three data accesses of 3C9h per entry (red, green, blue), the
// index advancing after blue, 6 bits kept per component. A read of 3DAh that would
// see no change of the retrace bit sleeps until its next edge (no busy waiting).
void outPort(uint16_t port, uint8_t value);
uint8_t inPort(uint16_t port);

// A DAC component (6 bits, 0..63; the bits above are dropped) as the 8 bits of a
// screen or picture colour: its bits repeated, (c << 2) | (c >> 4), so that 0
// stays 0, 63 becomes 255 and the steps between are as even as 8 bits allow.
// The window, the snapshots (renderRgb), the tests and the data tool's pictures
// all widen through this one function, so they show the same colours.
constexpr uint8_t widenDacComponent(uint8_t component) {
  const auto c = static_cast<uint8_t>(component & 0x3F);
  return static_cast<uint8_t>((c << 2) | (c >> 4));
}

}  // namespace pc
