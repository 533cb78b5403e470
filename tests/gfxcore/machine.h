// A fresh headless machine per test, in a scratch directory of its own, with helpers
// to write data files and to look at buffers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "platform/headless.h"
#include "tests/support/testsupport.h"

class MachineTest : public testsupport::HeadlessTest {
 protected:
  // Each test starts from the state of a fresh run, whatever the test before it left.
  void SetUp() override {
    HeadlessTest::SetUp();
    resetProgramState();
  }
  void TearDown() override {
    if (backBuffer != nullptr) freeBackBuffer();
    HeadlessTest::TearDown();
  }

  static void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    testsupport::writeFile(name, bytes);
  }
  static std::vector<uint8_t> readFile(const std::string& name) {
    return testsupport::readFile(name);
  }

  // A back buffer of known contents: every byte of the 64 KiB block set to fill.
  static BufferRef clearedBackBuffer(uint8_t fill = 0) {
    BufferRef buffer = allocateBackBuffer();
    for (int i = 0; i < 65536; ++i) buffer[i] = fill;
    return buffer;
  }

  static int countNonZero(BufferRef buffer) {
    int n = 0;
    for (int i = 0; i < kScreenBytes; ++i) n += buffer[i] != 0;
    return n;
  }
};
