// A fresh headless machine per test, in a scratch directory of its own, with helpers
// to write data files and to look at buffers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gfxcore/screen.h"
#include "platform/headless.h"

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "gfxcore-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(scratch_);
    session_ = std::make_unique<pc::headless::Session>();
  }

  void TearDown() override {
    if (backBuffer != nullptr) freeBackBuffer();
    session_.reset();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(scratch_);
  }

  static void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  static std::vector<uint8_t> readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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

 private:
  std::filesystem::path scratch_;
  std::filesystem::path previous_;
  std::unique_ptr<pc::headless::Session> session_;
};
