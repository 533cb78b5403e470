// A headless machine in a scratch directory laid out as the editor's data
// directory (the shipped font, palette and world pictures), with the display in
// graphics mode, the editor's colours and a backBuffer, and helpers to script the mouse and to make
// levels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfxcore/screen.h"
#include "play/levelfile.h"
#include "tests/support/testsupport.h"

namespace editorfixture {

class EditorTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Mouse states from a virtual time on: at `atMs` the pointer is at screen (x, y)
  // (the driver's x is twice that) with these buttons.
  static void mouseAt(double atMs, int16_t x, int16_t y, uint16_t buttons);
  // A click: the buttons down at (x, y) from atMs for holdMs, then released there.
  static void clickAt(double atMs, int16_t x, int16_t y, uint16_t buttons = 1, double holdMs = 8);
  static void keyAt(double atMs, uint16_t keyWord);

  // Runs fn until it returns; the exit code it ended with, or -1 when it returned.
  static int run(const std::function<void()>& fn);

  static void writeLevel(uint8_t n, const LevelHeader& header, const CellGrid& grid);
  static void readLevel(uint8_t n, LevelHeader& header, CellGrid& grid);
  static void writeCount(uint8_t count);

  static uint8_t px(int16_t x, int16_t y) { return getPixel(x, y, display); }
};

// Header bytes in file order.
std::vector<uint8_t> headerBytes(const LevelHeader& h);

}  // namespace editorfixture
