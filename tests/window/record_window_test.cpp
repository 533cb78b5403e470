// Recorded runs of the real programs in a window (Xvfb in CI): wormtest and
// mapedit run with --record and --snap-at-exit in a copy of the data directory,
// driven through xdotool (XTEST), and the record replayed by wormrun in a second
// copy must end with the same picture, byte for byte, and the same files. Skips
// when no X server can be reached or the programs and data have not been built.
// gtest first: Xlib defines macros (None, Bool, Status) that clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/xwindow.h"

namespace {

using testsupport::sendClose;
using testsupport::waitFor;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string readText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<uint8_t> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every regular file of a directory by name, with its bytes.
std::map<std::string, std::vector<uint8_t>> filesOf(const fs::path& dir) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = readBytes(entry.path());
  return files;
}

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// Every fourth pixel of the window as 0xRRGGBB, or nothing while it cannot be read.
std::optional<std::vector<unsigned long>> grab(Display* d, Window w) {
  XWindowAttributes attrs{};
  if (XGetWindowAttributes(d, w, &attrs) == 0 || attrs.width <= 0 || attrs.height <= 0) return {};
  XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(attrs.width),
                            static_cast<unsigned>(attrs.height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<unsigned long> pixels;
  for (int y = 0; y < attrs.height; y += 4)
    for (int x = 0; x < attrs.width; x += 4) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

double differingShare(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
  if (a.size() != b.size() || a.empty()) return 1.0;
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return static_cast<double>(n) / static_cast<double>(a.size());
}

double litShare(const std::vector<unsigned long>& a) {
  size_t n = 0;
  for (unsigned long p : a) n += p != 0;
  return a.empty() ? 0.0 : static_cast<double>(n) / static_cast<double>(a.size());
}

class RecordedWindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr)
      GTEST_SKIP() << "no X server reachable (DISPLAY not set or not answering)";
    XSetErrorHandler(ignoreXError);
    for (const char* f : {"mapedit.dat", "temp.gly", "temp.tmp", "zorpal.pal", "zorlev.1"})
      if (!fs::exists(fs::path(WORM_DATA_DIR) / f))
        GTEST_SKIP() << WORM_DATA_DIR << "/" << f << " is missing: build the gamedata target";
    for (const char* program : {WORMTEST_PATH, MAPEDIT_PATH, WORMRUN_PATH})
      if (!fs::exists(program)) GTEST_SKIP() << program << " has not been built";
    if (std::system("xdotool version >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "xdotool is not installed";
    dir_ = fs::temp_directory_path() / ("record_window." + std::to_string(::getpid()));
    fs::remove_all(dir_);
    for (const char* copy : {"window", "replay"}) {
      fs::create_directories(dir_ / copy);
      for (const auto& entry : fs::directory_iterator(WORM_DATA_DIR))
        if (entry.is_regular_file() && entry.path().filename() != "mapedit" &&
            entry.path().filename() != "wormtest")
          fs::copy_file(entry.path(), dir_ / copy / entry.path().filename());
    }
  }

  void TearDown() override {
    if (pid_ > 0 && !exitCode_) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (HasFailure() && !dir_.empty()) {
      std::fprintf(stderr, "the window run's standard error:\n%s\nits record:\n%s\n",
                   readText(dir_ / "window.err").c_str(), readText(dir_ / "rec.txt").c_str());
    }
    if (display_ != nullptr) XCloseDisplay(display_);
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Starts program recorded in the window copy and waits for its window.
  void start(const char* path, const std::string& title) {
    const std::string err = (dir_ / "window.err").string();
    const std::string record = (dir_ / "rec.txt").string();
    const std::string snap = (dir_ / "a.raw").string();
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir((dir_ / "window").c_str()) != 0) ::_exit(126);
      if (FILE* f = std::fopen(err.c_str(), "w")) ::dup2(fileno(f), 2);
      ::execl(path, path, "--record", record.c_str(), "--snap-at-exit", snap.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_TRUE(waitFor(
        [&] {
          window_ = testsupport::findWindowByName(display_, DefaultRootWindow(display_), title);
          return window_ != 0 || !running();
        },
        10000))
        << "no window titled " << title;
    ASSERT_TRUE(running()) << title << " ended early: " << readText(dir_ / "window.err");
    ASSERT_NE(window_, 0u);
    XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
  }

  std::optional<int> waitExit(int timeoutMs) {
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!exitCode_ && Clock::now() <= until) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_)
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      else if (timeoutMs > 0)
        pause(20);
      else
        break;
    }
    return exitCode_;
  }
  bool running() { return !waitExit(0).has_value(); }

  // Waits until the picture holds still (but for a flicker of a few per cent of its pixels) for
  // holdMs and differs from unlike by more than a third, if given; the picture
  // then, or nothing when it did not within timeoutMs.
  std::optional<std::vector<unsigned long>> settled(
      int holdMs, int timeoutMs, const std::vector<unsigned long>* unlike = nullptr) {
    std::optional<std::vector<unsigned long>> last = grab(display_, window_);
    auto stillSince = Clock::now();
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < until && running()) {
      pause(100);
      auto next = grab(display_, window_);
      const bool holds = next && last && differingShare(*last, *next) < 0.05 &&
                         litShare(*next) > 0.05 &&
                         (unlike == nullptr || differingShare(*unlike, *next) > 0.3);
      if (!holds) stillSince = Clock::now();
      last = next;
      if (holds && Clock::now() - stillSince >= std::chrono::milliseconds(holdMs)) return next;
    }
    return {};
  }

  void key(const std::string& name, int thenMs = 200) {
    ASSERT_EQ(testsupport::xdotool("key " + name), 0) << "xdotool key " << name;
    pause(thenMs);
  }

  // Moves the host pointer onto the middle of picture pixel (x, y) of the default
  // 960 x 720 window, which the picture fills, and clicks (1 left, 3 right).
  void click(int x, int y, int button = 1, int thenMs = 250) {
    const int wx = (2 * x + 1) * 960 / 640;
    const int wy = (2 * y + 1) * 720 / 400;
    ASSERT_EQ(testsupport::xdotool("mousemove --window " + std::to_string(window_) + " " +
                                   std::to_string(wx) + " " + std::to_string(wy)),
              0);
    pause(60);
    ASSERT_EQ(testsupport::xdotool("click " + std::to_string(button)), 0);
    pause(thenMs);
  }

  // Replays the record in the replay copy: wormrun's exit code and last line.
  std::pair<int, std::string> replay(const std::string& program) {
    const std::string out = (dir_ / "replay.out").string();
    const std::string command = std::string("'") + WORMRUN_PATH + "' " + program + " --dir '" +
                                (dir_ / "replay").string() + "' --script '" +
                                (dir_ / "rec.txt").string() + "' --snap-at-exit '" +
                                (dir_ / "b.raw").string() + "' > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    std::string text = readText(out);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const std::string last = text.substr(text.find_last_of('\n') + 1);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, last};
  }

  // The window run and the replay ended alike: exit code, picture, files.
  void expectTheSameEnd(const std::string& program, int exitCode) {
    const std::vector<uint8_t> a = readBytes(dir_ / "a.raw");
    ASSERT_EQ(a.size(), 64768u) << "the window's snapshot at exit";
    const auto [code, last] = replay(program);
    EXPECT_EQ(code, exitCode) << readText(dir_ / "replay.out");
    EXPECT_EQ(last.rfind("wormrun: exit " + std::to_string(exitCode) + " at ", 0), 0u) << last;
    const std::vector<uint8_t> b = readBytes(dir_ / "b.raw");
    EXPECT_TRUE(a == b) << "the window's and the replay's pictures at exit differ";
    EXPECT_TRUE(filesOf(dir_ / "window") == filesOf(dir_ / "replay"))
        << "the window's and the replay's files differ";
  }

  Display* display_ = nullptr;
  Window window_ = 0;
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
  fs::path dir_;
};

// A level started from the menu, the worm steered, the window closed in play.
TEST_F(RecordedWindowRun, WormtestClosedInPlayReplaysToTheSamePicture) {
  start(WORMTEST_PATH, "wormtest");
  testsupport::xdotool("mousemove --window " + std::to_string(window_) + " 10 10");
  const auto menu = settled(1000, 20000);
  ASSERT_TRUE(menu.has_value()) << "the menu did not settle";
  // A key typed while a screen is set up is flushed: press again until play shows.
  bool playing = false;
  for (int press = 0; press < 3 && !playing; ++press) {
    key("Return");
    playing = settled(1500, 15000, &*menu).has_value();
  }
  ASSERT_TRUE(playing) << "the window never settled on a level";
  for (const char* k : {"Up", "Left", "Down", "Right", "Up", "Right"}) key(k, 350);
  ASSERT_TRUE(running()) << readText(dir_ / "window.err");
  sendClose(display_, window_);
  const std::optional<int> code = waitExit(5000);
  ASSERT_TRUE(code.has_value()) << "wormtest did not end when its window was closed";
  EXPECT_EQ(*code, 0) << readText(dir_ / "window.err");
  const std::string record = readText(dir_ / "rec.txt");
  EXPECT_EQ(record.rfind("seed ", 0), 0u) << record;
  EXPECT_NE(record.find(" key Enter\n"), std::string::npos) << record;
  EXPECT_NE(record.find(" key Right\n"), std::string::npos) << record;
  ASSERT_GE(record.size(), 6u);
  EXPECT_EQ(record.substr(record.size() - 6), " quit\n") << record;
  expectTheSameEnd("wormtest", 0);
}

// A level made, checked and saved with the pointer, then the editor left with a key.
TEST_F(RecordedWindowRun, MapeditSessionReplaysToTheSameLevelFiles) {
  const std::vector<uint8_t> count = readBytes(dir_ / "window" / "mapedit.dat");
  ASSERT_EQ(count.size(), 1u);
  start(MAPEDIT_PATH, "mapedit");
  ASSERT_TRUE(settled(500, 20000).has_value()) << "the level list did not settle";
  const int level = count[0] + 1;
  click(160, 35);                                           // new
  click(160, 61, 1, 600);                                   // edit: the grid editor draws its cells
  click(307, 36);                                           // tile 3 of the palette strip
  for (int x : {10, 11, 12}) click(5 * x + 2, 5 * 10 + 2);  // three cells in row 10
  click(277, 90);                                           // the "start" tool
  click(5 * 20 + 2, 5 * 20 + 2);                            // start at (20, 20)
  click(285, 122, 3, 600);                                  // right on "save": save and leave
  click(160, 87, 1, 500);                                   // head edit
  click(195, 28 + 14 * 1);                                  // point.number 1
  click(195, 28 + 14 * 2);                                  // point.needed 1
  for (int i = 0; i < 3; ++i) click(195, 28 + 14 * 4);      // zor.length 3
  click(277, 32);                                           // save
  click(310, 8, 1, 500);                                    // leave
  click(160, 113);                                          // debug: passes
  click(160, 165);                                          // save: commits the level
  ASSERT_TRUE(running()) << readText(dir_ / "window.err");
  key("q", 0);
  const std::optional<int> code = waitExit(5000);
  ASSERT_TRUE(code.has_value()) << "mapedit did not end on a key";
  EXPECT_EQ(*code, 0) << readText(dir_ / "window.err");
  // The session did what it was meant to: the new level is counted and saved.
  EXPECT_EQ(readBytes(dir_ / "window" / "mapedit.dat"),
            std::vector<uint8_t>{static_cast<uint8_t>(level)});
  EXPECT_EQ(readBytes(dir_ / "window" / ("zorlev." + std::to_string(level))).size(), 1908u);
  const std::string record = readText(dir_ / "rec.txt");
  EXPECT_NE(record.find(" mouse "), std::string::npos) << record;
  EXPECT_EQ(record.find(" quit"), std::string::npos) << record;
  expectTheSameEnd("mapedit", 0);
}

}  // namespace
