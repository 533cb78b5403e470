// Pixel addressing, whole-screen copy and fill, the mode switches and the retrace wait.
#include <cmath>
#include <cstring>

#include "gfxcore/palette.h"
#include "machine.h"
#include "platform/pc.h"

namespace {

using Screen = MachineTest;

constexpr double kFrameMs = 1000.0 / 70.09;

TEST_F(Screen, PixelOffsetsWrapIntoNeighbouringRows) {
  BufferRef buffer = clearedBackBuffer();
  putPixel(320, 5, 7, buffer);
  EXPECT_EQ(buffer[6 * 320 + 0], 7);
  putPixel(-1, 5, 9, buffer);
  EXPECT_EQ(buffer[4 * 320 + 319], 9);
  EXPECT_EQ(getPixel(0, 6, buffer), 7);
  buffer[63999] = 42;
  EXPECT_EQ(getPixel(319, 199, buffer), 42);
  EXPECT_EQ(countNonZero(buffer), 3);
}

TEST_F(Screen, OffsetsPastThePictureStayInsideBothBuffers) {
  // Offsets up to 65535 are part of each buffer's backing store.
  BufferRef buffer = clearedBackBuffer();
  putPixel(319, 204, 5, buffer);  // 204 * 320 + 319 = 65599 wraps to 63
  EXPECT_EQ(buffer[63], 5);
  putPixel(255, 204, 6, buffer);  // 65535
  EXPECT_EQ(buffer[65535], 6);
  putPixel(255, 204, 8, display);
  EXPECT_EQ(display[65535], 8);
}

TEST_F(Screen, DisplayIsTheMachinesDisplayMemory) {
  ASSERT_EQ(display, pc::videoMemory());
  putPixel(10, 10, 33, display);
  const std::string raw = "display.raw";
  ASSERT_TRUE(pc::headless::writeRaw(raw));
  EXPECT_EQ(readFile(raw).at(10 * 320 + 10), 33);
}

TEST_F(Screen, CopyScreenLeavesTheHiddenPartOfTheDisplayAlone) {
  BufferRef buffer = clearedBackBuffer(3);
  std::memset(display + 64000, 77, 1536);
  copyScreen(buffer, display);
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(display[i], 3) << i;
  for (int i = 64000; i < 65536; ++i) ASSERT_EQ(display[i], 77) << i;
}

TEST_F(Screen, FillScreenBlacksOutThePictureButNotThePalette) {
  setGraphicsMode();
  std::memset(display, 9, 65536);
  std::vector<uint8_t> before(pc::headless::dac(), pc::headless::dac() + 768);
  fillScreen(0, display);
  EXPECT_EQ(countNonZero(display), 0);
  EXPECT_EQ(display[64000], 9);
  EXPECT_EQ(std::vector<uint8_t>(pc::headless::dac(), pc::headless::dac() + 768), before);
}

TEST_F(Screen, ModeSwitchesGoThroughTheVideoBios) {
  setGraphicsMode();
  EXPECT_EQ(pc::headless::currentMode(), 0x13);
  setTextMode();
  EXPECT_EQ(pc::headless::currentMode(), 0x03);
}

// Retraces begin at whole multiples of the frame time of the virtual clock.
double intoFrame() {
  const double t = pc::headless::nowMs();
  return t - std::floor(t / kFrameMs + 1e-9) * kFrameMs;
}

TEST_F(Screen, WaitRetraceReturnsAtTheStartOfARetrace) {
  pc::delayMs(5);
  waitRetrace();
  EXPECT_NEAR(intoFrame(), 0.0, 0.01);
  EXPECT_NEAR(pc::headless::nowMs(), kFrameMs, 0.01);
  // Entered while the bit is still set, it waits for the next 0-to-1 change: one frame.
  const double start = pc::headless::nowMs();
  waitRetrace();
  EXPECT_NEAR(pc::headless::nowMs() - start, kFrameMs, 0.01);
  EXPECT_NEAR(intoFrame(), 0.0, 0.01);
}

}  // namespace
