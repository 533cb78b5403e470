// Palette files, the global workPalette, single DAC entries and the fades. The DAC is
// never mirrored: every fade step reads the current colours back from the hardware.
#include "gfxcore/palette.h"

#include "gfxcore/screen.h"
#include "platform/pc.h"

// Carries colours between palette files, the shared workPalette and the display hardware; DAC
// traffic passes through readDacEntry and writeDacEntry. Changing workPalette shows nothing until
// showWorkPalette or a fade follows. It is also the target of fadeUpToPalette and fadeToPalette,
// so it has to be filled before either runs. The three fades differ only in the small function
// they hand to fadeStep.
Palette workPalette{};

void clearWorkPalette() { workPalette.fill(0); }

namespace {

// Components span 0..63, so the longest way is 63 unit steps; the 64th still waits but finds
// nothing left to change.
constexpr int kFadeSteps = 64;

// One fade step: after the delay and at the start of a retrace, every DAC entry is
// read back, each component changed by change(component, index into workPalette).
template <typename Change>
void fadeStep(uint16_t stepDelay, Change change) {
  pc::delayMs(stepDelay);
  // The retrace wait comes after the delay so that the writes start with the retrace; swapped,
  // they would start anywhere in the frame.
  waitRetrace();
  for (int entry = 0; entry < 256; ++entry) {
    uint8_t rgb[3];
    readDacEntry(static_cast<uint8_t>(entry), rgb[0], rgb[1], rgb[2]);
    for (int c = 0; c < 3; ++c) rgb[c] = change(rgb[c], entry * 3 + c);
    writeDacEntry(static_cast<uint8_t>(entry), rgb[0], rgb[1], rgb[2]);
  }
}

}  // namespace

void readDacEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
  // One index write serves three data reads: the DAC itself moves on from red to green to blue, so
  // their order is fixed.
  pc::outPort(pc::kPortDacReadIndex, index);
  red = pc::inPort(pc::kPortDacData);
  green = pc::inPort(pc::kPortDacData);
  blue = pc::inPort(pc::kPortDacData);
}

void writeDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  pc::outPort(pc::kPortDacWriteIndex, index);
  pc::outPort(pc::kPortDacData, red);
  pc::outPort(pc::kPortDacData, green);
  pc::outPort(pc::kPortDacData, blue);
}

void loadPalette(const std::string& fileName) {
  pc::DosFile file;
  pc::dosOpenRead(file, fileName);
  for (auto& component : workPalette) component = pc::dosReadByte(file);
  pc::dosClose(file);
}

void loadPaletteToDac(const std::string& fileName) {
  pc::DosFile file;
  pc::dosOpenRead(file, fileName);
  for (int entry = 0; entry < 256; ++entry) {
    // Separate statements fix the order of the file reads; as arguments of one call they could be
    // evaluated in any order.
    uint8_t red = pc::dosReadByte(file);
    uint8_t green = pc::dosReadByte(file);
    uint8_t blue = pc::dosReadByte(file);
    writeDacEntry(static_cast<uint8_t>(entry), red, green, blue);
  }
  pc::dosClose(file);
}

void readDacPalette() {
  for (int entry = 0; entry < 256; ++entry) {
    const auto i = static_cast<size_t>(entry * 3);
    readDacEntry(static_cast<uint8_t>(entry), workPalette[i], workPalette[i + 1],
                 workPalette[i + 2]);
  }
}

void showWorkPalette() {
  waitRetrace();
  for (int entry = 0; entry < 256; ++entry) {
    const auto i = static_cast<size_t>(entry * 3);
    writeDacEntry(static_cast<uint8_t>(entry), workPalette[i], workPalette[i + 1],
                  workPalette[i + 2]);
  }
}

void blackOutPalette() {
  waitRetrace();
  for (int entry = 0; entry < 256; ++entry) writeDacEntry(static_cast<uint8_t>(entry), 0, 0, 0);
}

void fadeUpToPalette(uint16_t stepDelay) {
  for (int step = 1; step <= kFadeSteps; ++step) {
    fadeStep(stepDelay, [](uint8_t c, int i) {
      return c < workPalette[static_cast<size_t>(i)] ? static_cast<uint8_t>(c + 1) : c;
    });
  }
}

void fadeToPalette(uint16_t stepDelay) {
  for (int step = 1; step <= kFadeSteps; ++step) {
    fadeStep(stepDelay, [](uint8_t c, int i) {
      const uint8_t target = workPalette[static_cast<size_t>(i)];
      // A rise stops at target at the latest, so the second test cannot undo it: 10 with target 11
      // becomes 11 and stays.
      if (c < target) ++c;
      if (c > target) --c;
      return c;
    });
  }
}

void fadeToBlack(uint16_t stepDelay) {
  for (int step = 1; step <= kFadeSteps; ++step) {
    fadeStep(stepDelay, [](uint8_t c, int) { return c > 0 ? static_cast<uint8_t>(c - 1) : c; });
  }
}

void invertPalette() {
  // Applying this twice restores the palette: 20 becomes 43, then 20 again. It relies on
  // components of at most 63, since 64 would wrap to 255.
  for (auto& component : workPalette) component = static_cast<uint8_t>(63 - component);
}
