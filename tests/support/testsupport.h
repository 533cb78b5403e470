// Helpers every test suite may link (library wormtestsupport):
// - ScratchDirectory / ScratchTest: a fresh temporary directory that is the
//   current directory while it lives, removed with everything in it afterwards.
//   The fixtures of the play, story and front-end tests are built on it.
// - HeadlessTest: ScratchTest plus a fresh pc::headless::Session (see
//   tests/support/gamemachine.h for a session set up as a program body finds it).
// - writeFile / readFile: whole files in the current directory.
// - expectMatchesGolden(name): compares the current display and colour table (the
//   raw snapshot: 64000 display bytes then 768 DAC bytes) with tests/golden/NAME.raw.
//   With WORM_UPDATE_GOLDEN=1 in the environment it (re)writes NAME.raw and NAME.png
//   (the picture, for eyes) instead; without it a missing golden fails the test and
//   says how to create it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless.h"

namespace testsupport {

// The source tree's top directory (where CMakeLists.txt is).
std::string sourceDir();
// tests/golden/ of the source tree.
std::string goldenDir();

// Makes an existing directory the current one while it lives.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& directory);
  ~WorkingDirectory();  // changes back
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

class ScratchDirectory {
 public:
  ScratchDirectory();   // makes the directory and changes into it
  ~ScratchDirectory();  // changes back and removes it
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes a file relative to the directory, making the directories on the way;
  // a backslash in the name is a directory separator, as the programs write names.
  void write(const std::string& relative, const std::vector<uint8_t>& bytes) const;
  void remove(const std::string& relative) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// A gtest fixture: each test runs in a scratch directory of its own.
class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override { scratch_ = std::make_unique<ScratchDirectory>(); }
  void TearDown() override { scratch_.reset(); }
  const std::filesystem::path& scratchPath() const { return scratch_->path(); }

 private:
  std::unique_ptr<ScratchDirectory> scratch_;
};

// A gtest fixture: a scratch directory and a fresh headless machine per test.
class HeadlessTest : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    session_ = std::make_unique<pc::headless::Session>(sessionOptions());
  }
  void TearDown() override {
    session_.reset();
    ScratchTest::TearDown();
  }
  // Override to give the session a script, a seed, a time or heap limit.
  virtual pc::headless::Options sessionOptions() { return {}; }

 private:
  std::unique_ptr<pc::headless::Session> session_;
};

void writeFile(const std::string& name, const std::vector<uint8_t>& bytes);
void writeFile(const std::string& name, const std::string& text);
std::vector<uint8_t> readFile(const std::string& name);  // empty when missing
bool fileExists(const std::string& name);

// The current raw snapshot: 64000 display bytes then the 768 DAC bytes.
std::vector<uint8_t> rawSnapshot();

// See the top of this file. Use as a plain statement inside a test.
void expectMatchesGolden(const std::string& name);

// Where expectMatchesGolden puts the pictures of a difference.
std::string goldenOutputDir();
// expectMatchesGolden with the golden snapshot and the output directory named: the
// golden is goldenBase.raw, the pictures outputDir/NAME-actual.png and -diff.png,
// NAME being goldenBase's file name.
void expectMatchesGoldenAt(const std::string& goldenBase, const std::string& outputDir);

}  // namespace testsupport
