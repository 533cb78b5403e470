// A headless machine in the graphics mode with a backBuffer, a small font file in
// the scratch directory, the pause factor at its start value and a fixed seed; and
// helpers to deliver keys at chosen virtual times.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "frontend/menu.h"
#include "tests/support/gamemachine.h"
#include "tests/support/testsupport.h"

namespace frontendtest {

inline constexpr uint16_t kEnter = 13;
inline constexpr uint16_t kEscape = 27;
inline uint16_t charKey(uint8_t c) { return c; }
inline uint16_t extendedKey(uint8_t scan) { return static_cast<uint16_t>(scan << 8); }
inline constexpr uint8_t kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77;

// 44 glyphs of five lit columns each, every glyph a different shape.
void writeFixtureFont(const std::string& name);

// Types the keys into the BIOS buffer now.
void typeKeys(std::initializer_list<uint16_t> keys);
// Delivers the keys from virtual time atMs on, one every 10 ms.
void keysAt(double atMs, std::initializer_list<uint16_t> keys);

// Pixels of the rectangle (both corners included) of the buffer that equal colour.
int countColour(int x1, int y1, int x2, int y2, uint8_t colour, const uint8_t* buffer);
// Pixels of the rectangle whose value lies in lo .. hi.
int countRange(int x1, int y1, int x2, int y2, uint8_t lo, uint8_t hi, const uint8_t* buffer);

// A GameMachineTest whose scratch directory holds the fixture font as temp.gly.
class FrontEndTest : public testsupport::GameMachineTest {
 protected:
  void SetUp() override;
};

// The test player's layout: the font by its bare name.
extern const FrontEnd kBareFrontEnd;

}  // namespace frontendtest
