// The DAC's ports, the default colour table of mode 13h, the display memory.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "tests/support/testsupport.h"

namespace {

using namespace pc;

class DacTest : public testsupport::HeadlessTest {};

// An entry is three bytes, red, green and blue, each in the DAC's six-bit range of 0 to 63.
void expectEntry(int i, int r, int g, int b) {
  const uint8_t* d = headless::dac();
  EXPECT_EQ(d[3 * i], r) << "entry " << i << " red";
  EXPECT_EQ(d[3 * i + 1], g) << "entry " << i << " green";
  EXPECT_EQ(d[3 * i + 2], b) << "entry " << i << " blue";
}

TEST_F(DacTest, FreshMachineIsInTextModeWithTheDefaultTable) {
  EXPECT_EQ(headless::currentMode(), kModeText);
  expectEntry(1, 0, 0, 42);
  expectEntry(15, 63, 63, 63);
}

// Entries 32 to 247 are nine hue walks of 24: three saturations at each of three intensities,
// starting at 32, 56, 80, 104 and so on. Within a walk a pure or mixed primary comes every four
// entries, as 32 to 52 show. Entry 247 is 224 + 23, the same place in its walk as 55 is in the
// first.
TEST_F(DacTest, DefaultPaletteSampleEntries) {
  biosSetMode(kModeGraphics);
  EXPECT_EQ(headless::currentMode(), kModeGraphics);
  expectEntry(0, 0, 0, 0);
  expectEntry(1, 0, 0, 42);
  expectEntry(6, 42, 21, 0);  // brown
  expectEntry(7, 42, 42, 42);
  expectEntry(8, 21, 21, 21);
  expectEntry(14, 63, 63, 21);
  expectEntry(16, 0, 0, 0);  // greys
  expectEntry(23, 24, 24, 24);
  expectEntry(31, 63, 63, 63);
  expectEntry(32, 0, 0, 63);  // high intensity, high saturation: blue first
  expectEntry(36, 63, 0, 63);
  expectEntry(40, 63, 0, 0);
  expectEntry(44, 63, 63, 0);
  expectEntry(48, 0, 63, 0);
  expectEntry(52, 0, 63, 63);
  expectEntry(55, 0, 16, 63);
  expectEntry(56, 31, 31, 63);  // medium saturation
  expectEntry(57, 39, 31, 63);
  expectEntry(80, 45, 45, 63);  // low saturation
  expectEntry(104, 0, 0, 28);   // medium intensity
  expectEntry(128, 14, 14, 28);
  expectEntry(152, 20, 20, 28);
  expectEntry(176, 0, 0, 16);  // low intensity
  expectEntry(200, 8, 8, 16);
  expectEntry(224, 11, 11, 16);
  expectEntry(247, 11, 12, 16);  // last of the hue walk: (L0, L1, L4)
  for (int i = 248; i < 256; ++i) expectEntry(i, 0, 0, 0);
}

// Six data writes fill two entries, so the index goes from 10 to 12. Only the low six bits are
// kept: 0xFF becomes 63, 0x40 becomes 0 and 0x7E becomes 62.
TEST_F(DacTest, WriteIndexAutoIncrementsAfterBlueAndMasksToSixBits) {
  outPort(kPortDacWriteIndex, 10);
  outPort(kPortDacData, 1);
  outPort(kPortDacData, 2);
  outPort(kPortDacData, 3);
  outPort(kPortDacData, 0xFF);  // entry 11: masked to 63
  outPort(kPortDacData, 0x40);  // masked to 0
  outPort(kPortDacData, 0x7E);  // masked to 62
  expectEntry(10, 1, 2, 3);
  expectEntry(11, 63, 0, 62);
  EXPECT_EQ(inPort(kPortDacWriteIndex), 12);
}

// The index is a byte, so the second group of three lands in entry 0 and not past the end of the
// table.
TEST_F(DacTest, WriteIndexWrapsFrom255To0) {
  outPort(kPortDacWriteIndex, 255);
  for (int i = 0; i < 6; ++i) outPort(kPortDacData, static_cast<uint8_t>(10 + i));
  expectEntry(255, 10, 11, 12);
  expectEntry(0, 13, 14, 15);
}

// Six writes from entry 200 leave the write index at 202. The six reads advance the read index
// alone, so the last check still finds 202.
TEST_F(DacTest, ReadIndexIsSeparateAndAutoIncrements) {
  outPort(kPortDacWriteIndex, 200);
  for (int i = 0; i < 6; ++i) outPort(kPortDacData, static_cast<uint8_t>(20 + i));
  outPort(kPortDacReadIndex, 200);
  EXPECT_EQ(inPort(kPortDacReadIndex), 3);  // DAC state: reading
  EXPECT_EQ(inPort(kPortDacData), 20);
  EXPECT_EQ(inPort(kPortDacData), 21);
  EXPECT_EQ(inPort(kPortDacData), 22);
  EXPECT_EQ(inPort(kPortDacData), 23);  // entry 201 follows
  EXPECT_EQ(inPort(kPortDacData), 24);
  EXPECT_EQ(inPort(kPortDacData), 25);
  // Reading does not move the write index.
  EXPECT_EQ(inPort(kPortDacWriteIndex), 202);
}

// A component takes effect as soon as it is written, without waiting for blue. If setting the
// index did not restart the count, the 1 meant for entry 6's red would be taken as a green.
TEST_F(DacTest, SettingAnIndexRestartsTheComponentCounter) {
  outPort(kPortDacWriteIndex, 5);
  outPort(kPortDacData, 9);  // red of 5 only
  outPort(kPortDacWriteIndex, 6);
  outPort(kPortDacData, 1);
  outPort(kPortDacData, 2);
  outPort(kPortDacData, 3);
  expectEntry(5, 9, 0, 42);  // green and blue of entry 5 untouched (default 0, 0, 42)
  expectEntry(6, 1, 2, 3);
}

TEST_F(DacTest, Mode13hClearsDisplayMemoryAndReloadsTheTable) {
  uint8_t* v = videoMemory();
  // Fills the whole 64 KB and not just the 64000 visible bytes, since the mode set has to clear
  // the rest too.
  std::memset(v, 7, 65536);
  // Spoils entry 0 so that the check for black below proves the table was reloaded.
  outPort(kPortDacWriteIndex, 0);
  outPort(kPortDacData, 63);
  biosSetMode(kModeGraphics);
  for (int i = 0; i < 65536; ++i) ASSERT_EQ(v[i], 0) << i;
  expectEntry(0, 0, 0, 0);
  // Mode 3 leaves display memory and the table as they are.
  v[5] = 9;
  biosSetMode(kModeText);
  EXPECT_EQ(v[5], 9);
  EXPECT_EQ(headless::currentMode(), kModeText);
}

TEST_F(DacTest, RawAndPngSnapshots) {
  biosSetMode(kModeGraphics);
  uint8_t* v = videoMemory();
  v[0] = 15;
  v[1] = 4;
  ASSERT_TRUE(headless::writeRaw("shot.raw"));
  std::vector<uint8_t> raw = testsupport::readFile("shot.raw");
  // 64000 pixel bytes followed by the 768 bytes of the colour table.
  ASSERT_EQ(raw.size(), 64768u);
  EXPECT_EQ(raw[0], 15);
  EXPECT_EQ(raw[1], 4);
  // Blue of entry 1 in the table behind the pixels, still in six bits (42) and not scaled to
  // eight.
  EXPECT_EQ(raw[64000 + 3 * 1 + 2], 42);
  ASSERT_TRUE(headless::writePng("shot.png"));
  std::vector<uint8_t> png = testsupport::readFile("shot.png");
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  EXPECT_EQ(png[2], 'N');
  // Three bytes for each of the 320 * 200 pixels.
  std::vector<uint8_t> rgb(192000);
  backend::renderRgb(rgb.data());
  EXPECT_EQ(rgb[0], 255);                    // 63 -> 255
  // Repeating the top two bits at the bottom stretches 0..63 over the full 0..255: 168 + 2 = 170,
  // and 63 reaches 255 where a plain shift would stop at 252.
  EXPECT_EQ(rgb[3], (42 << 2) | (42 >> 4));  // entry 4 red 42 -> 170
  EXPECT_EQ(rgb[5], 0);
  EXPECT_EQ(rgb[6], 0);  // pixel 2: colour 0
}

TEST_F(DacTest, GoldenSnapshotOfTheDefaultTable) {
  biosSetMode(kModeGraphics);
  uint8_t* v = videoMemory();
  // Each entry is a block of 20 by 12 pixels, 16 to a row. Sixteen rows take 192 lines; in the
  // last 8 lines y / 12 is 16, the value passes 255 and the cast wraps it, so entries 0 to 15 show
  // again.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) v[y * 320 + x] = static_cast<uint8_t>((y / 12) * 16 + x / 20);
  testsupport::expectMatchesGolden("platform_default_palette");
}

}  // namespace
