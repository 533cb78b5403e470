// What the tests of real programs in real windows share (library wormxtest): a
// program started as a child and killed if it outlives its test, pictures read back
// from a window and compared, the 320 x 200 screen read out of the window it fills,
// and a gtest fixture that starts a program, waits for its window and drives it
// with the keyboard and the pointer through xdotool. The X server is the test
// program's own (tests/support/xtest_main.cpp).
// gtest first: Xlib defines macros (None, Bool, Status) that clash with its names.
#pragma once

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/xwindow.h"

namespace testsupport {

std::string readText(const std::filesystem::path& path);            // empty when missing
std::vector<uint8_t> readBytes(const std::filesystem::path& path);  // empty when missing

// Copies the regular files of from into the directory to (made when missing),
// leaving out the names given.
void copyFiles(const std::filesystem::path& from, const std::filesystem::path& to,
               const std::vector<std::string>& except = {});

// A program started by a test, killed when the object goes if it still runs.
class Program {
 public:
  // Runs path with args in directory dir (the current one when empty), its
  // standard output and error into errPath; extra environment entries ("NAME=value").
  Program(const std::string& path, const std::vector<std::string>& args,
          const std::filesystem::path& dir, const std::filesystem::path& errPath,
          const std::vector<std::string>& environment = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t pid() const { return pid_; }
  // The exit code (128 + the signal for a program killed) once it has ended
  // within timeoutMs; nothing while it runs.
  std::optional<int> waitExit(int timeoutMs);
  bool running() { return !waitExit(0).has_value(); }
  const std::optional<int>& exitCode() const { return exitCode_; }

 private:
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

// User and system CPU time a process has used, in seconds.
double cpuSeconds(pid_t pid);

// A window's contents as 0xRRGGBB, every step-th pixel of every step-th row.
struct Picture {
  int width = 0, height = 0, step = 1;  // the window's size
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const {
    return pixels[static_cast<size_t>((y / step) * ((width + step - 1) / step) + x / step)];
  }
};

// The window's picture, or nothing while it cannot be read (not mapped, gone).
std::optional<Picture> grab(Display* display, Window window, int step = 1);
// The share of pixels that differ between two pictures (1 when their sizes differ).
double differingShare(const Picture& a, const Picture& b);
// The share of pixels that are not black.
double litShare(const Picture& a);

// The 320 x 200 screen as a window of that picture shows it: the colour at the
// middle of each screen pixel in the largest 4:3 rectangle, centred (the picture of
// a full-resolution grab, step 1).
std::vector<uint32_t> screenOf(const Picture& window);

// How well a screen shown in a window matches a screen of colour indices (64000
// bytes, a golden snapshot's display), whatever the colour table: the share of
// pixels whose colour is the one most pixels of their index show. 1 for the same
// picture under any palette (two indices may share a colour), low for another
// picture; 0 for a picture of fewer than 16 colours, which would fit any screen.
double likeness(const std::vector<uint32_t>& screen, const std::vector<uint8_t>& indices);

// The display bytes (the first 64000) of tests/golden/NAME.raw.
std::vector<uint8_t> goldenScreen(const std::string& name);

// A gtest fixture for one program in a window: a scratch directory, a connection
// to the test program's X server, the program started, its window found, focused
// and driven. Every wait is for something seen: the window, a picture, a file.
class ProgramWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts path with args in directory dir, waits for its window titled title and
  // gives it the keyboard; fails the test when none appears within 10 s.
  void start(const std::string& path, const std::string& title,
             const std::vector<std::string>& args = {}, const std::filesystem::path& dir = {});

  // The window's picture now (step 1), waiting while it cannot be read.
  std::optional<Picture> picture(int step = 1);
  // Waits until condition holds for the window's picture (step 1); that picture,
  // or nothing when it did not within timeoutMs or the program ended.
  std::optional<Picture> waitForPicture(const std::function<bool(const Picture&)>& condition,
                                        int timeoutMs = 10000);
  // Waits until the picture holds still (differing by at most stillShare, for
  // animations such as a selector) for holdMs and is lit; with unlike, until it
  // also differs from unlike in more than unlikeShare of its pixels.
  std::optional<Picture> settled(int holdMs = 300, int timeoutMs = 15000,
                                 const Picture* unlike = nullptr, double stillShare = 0.05,
                                 double unlikeShare = 1.0 / 3);
  // Waits until the window shows the golden screen name (likeness above 0.9).
  std::optional<Picture> waitForScreen(const std::string& golden, int timeoutMs = 10000);

  // Types a key (an xdotool key name).
  void key(const std::string& name);
  // Moves the pointer onto the middle of screen pixel (x, y) of the picture.
  void moveTo(int x, int y);
  // Moves there and clicks (1 left, 3 right, X's numbering).
  void click(int x, int y, int button = 1);
  // For a program that draws its own pointer: moves the pointer there and waits
  // until the picture shows it there and holds still, clicks, and waits for the
  // click's effect, a change of the picture, or seen() when given (for a click
  // that changes only a file). Fails the test when the effect does not come.
  void clickAndSee(int x, int y, int button = 1, const std::function<bool()>& seen = {});

  // The picture's place in the window (the largest 4:3 rectangle, centred), read
  // from the window's size now.
  void measure();

  std::filesystem::path dir_;  // the scratch directory, removed afterwards
  Display* display_ = nullptr;
  Window window_ = 0;
  std::unique_ptr<Program> program_;
  std::filesystem::path errPath_;  // the program's standard output and error
  int width_ = 0, height_ = 0, picX_ = 0, picY_ = 0, picW_ = 0, picH_ = 0;
  int pointerX_ = -1, pointerY_ = -1;  // where moveTo put the pointer last
};

}  // namespace testsupport
