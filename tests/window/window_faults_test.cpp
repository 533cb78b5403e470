// Faults around the window, each with window_probe in a real X server (the test
// program's own): the server going away under a running program (a further Xvfb of
// the test's own, killed), a key held while the window loses the focus, and a
// window minimised, restored and resized in a storm.
// gtest first: Xlib defines macros (None, Bool, Status) that clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/programwindow.h"
#include "tests/support/xserver.h"
#include "tests/support/xwindow.h"

namespace {

using testsupport::waitFor;

using Clock = std::chrono::steady_clock;

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<int> numbersIn(const std::string& text) {
  std::vector<int> out;
  std::istringstream in(text);
  int n = 0;
  while (in >> n) out.push_back(n);
  return out;
}

void pauseMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

using testsupport::Program;

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The window's pixels as 0xRRGGBB, or nothing while it cannot be read.
std::optional<std::vector<unsigned long>> grab(Display* d, Window w, int& width, int& height) {
  XWindowAttributes attrs{};
  if (XGetWindowAttributes(d, w, &attrs) == 0 || attrs.map_state != IsViewable) return {};
  XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(attrs.width),
                            static_cast<unsigned>(attrs.height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<unsigned long> pixels;
  for (int y = 0; y < attrs.height; ++y)
    for (int x = 0; x < attrs.width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  width = attrs.width;
  height = attrs.height;
  return pixels;
}

// The probe in a window on display (DISPLAY when empty), in a scratch directory.
class Probe {
 public:
  explicit Probe(std::string display = "") : display_(std::move(display)) {
    char pattern[] = "/tmp/window_faults.XXXXXX";
    if (::mkdtemp(pattern) != nullptr) dir_ = pattern;
  }
  ~Probe() {
    if (!dir_.empty()) std::system(("rm -rf " + dir_).c_str());
  }

  // Starts mode and waits until its picture is up; false (with a message) if not.
  bool start(const std::string& mode, std::string& why) {
    title = "window_probe " + mode + " " + std::to_string(::getpid());
    std::vector<std::string> args{WINDOW_PROBE_PATH, mode, title, dir_ + "/ready"};
    if (mode != "picture") args.push_back(dir_ + "/out");
    std::vector<std::string> environment;
    if (!display_.empty()) environment.push_back("DISPLAY=" + display_);
    child =
        std::make_unique<Program>(args[0], std::vector<std::string>(args.begin() + 1, args.end()),
                                  "", dir_ + "/stderr", environment);
    if (!waitFor([&] { return fileExists(dir_ + "/ready") || child->waitExit(0); }, 10000) ||
        child->exitCode()) {
      why = "the probe did not show its picture: " + errors();
      return false;
    }
    return true;
  }
  std::vector<int> keys() const { return numbersIn(readFile(dir_ + "/out")); }
  std::string errors() const { return readFile(dir_ + "/stderr"); }

  std::unique_ptr<Program> child;
  std::string title;

 private:
  std::string display_;
  std::string dir_;
};

// ---- The X server going away ---------------------------------------------------

TEST(XServerGone, TheProgramEndsWithExitCodeOneAndAMessage) {
  // Asleep in a long delay, polling the keyboard, polling the mouse; the server
  // ended politely or killed outright.
  struct Case {
    const char* mode;
    int signal;
  };
  const Case cases[] = {
      {"picture", SIGTERM}, {"keys", SIGKILL}, {"mouse", SIGTERM}, {"picture", SIGKILL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.signal == SIGKILL ? ", SIGKILL" : ", SIGTERM"));
    testsupport::XServer server;
    std::string why;
    ASSERT_TRUE(server.start(why, "640x480x24")) << why;
    const std::string display = server.display();

    Probe probe(display);
    ASSERT_TRUE(probe.start(c.mode, why)) << why;
    const auto killed = Clock::now();
    server.stop(c.signal);
    const std::optional<int> code = probe.child->waitExit(5000);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - killed).count();
    ASSERT_TRUE(code.has_value()) << "the probe still runs 5 s after its X server ended";
    EXPECT_EQ(*code, 1);
    EXPECT_LT(ms, 3000);
    EXPECT_NE(probe.errors().find(display), std::string::npos) << probe.errors();
  }
}

// ---- The window on a live server ------------------------------------------------

class WindowFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "the test program's X server " << std::getenv("DISPLAY")
                                 << " does not answer";
    XSetErrorHandler(ignoreXError);
  }
  void TearDown() override {
    if (HasFailure()) std::cerr << "the probe's standard error:\n" << probe_.errors();
    if (other_ != 0) XDestroyWindow(display_, other_);
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  void start(const std::string& mode) {
    std::string why;
    ASSERT_TRUE(probe_.start(mode, why)) << why;
    window_ = testsupport::findWindowByName(display_, DefaultRootWindow(display_), probe_.title);
    ASSERT_NE(window_, 0u) << "no window titled " << probe_.title;
    focus(window_);
    testsupport::xdotool("mousemove --window " + std::to_string(window_) + " 10 10");
  }
  void focus(Window w) {
    XSetInputFocus(display_, w, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
  }
  // A plain window of the test's own, to take the focus away to.
  Window otherWindow() {
    other_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 100, 100, 0, 0, 0);
    XMapWindow(display_, other_);
    XSync(display_, False);
    EXPECT_TRUE(waitFor(
        [&] {
          XWindowAttributes a{};
          return XGetWindowAttributes(display_, other_, &a) != 0 && a.map_state == IsViewable;
        },
        3000));
    return other_;
  }
  int keyCount() { return static_cast<int>(probe_.keys().size()); }

  Display* display_ = nullptr;
  Probe probe_;
  Window window_ = 0;
  Window other_ = 0;
};

TEST_F(WindowFaults, AKeyHeldWhenTheFocusGoesIsReleased) {
  start("keys");
  const Window other = otherWindow();
  focus(window_);
  ASSERT_EQ(testsupport::xdotool("keydown b"), 0);
  // The keystroke, then repeats from 500 ms on.
  EXPECT_TRUE(waitFor([&] { return keyCount() >= 3; }, 3000)) << "the held key did not repeat";
  // The key goes up in the other window, out of the probe's sight. That nothing
  // more arrives can only be seen over time: the repeats under way land within
  // 200 ms, and 600 ms more would hold six repeats of a key still held.
  focus(other);
  pauseMs(200);
  const int afterFocusLost = keyCount();
  pauseMs(600);
  EXPECT_EQ(keyCount(), afterFocusLost) << "the key still repeats after the focus went";
  testsupport::xdotool("keyup b");
  focus(window_);
  // Regaining the focus types nothing: the next key typed is the next one read.
  ASSERT_EQ(testsupport::xdotool("key c"), 0);
  ASSERT_TRUE(waitFor([&] { return keyCount() > afterFocusLost; }, 3000));
  EXPECT_EQ(keyCount(), afterFocusLost + 1) << "regaining the focus typed something";
  EXPECT_EQ(probe_.keys().back(), 'c');
  ASSERT_EQ(testsupport::xdotool("key Escape"), 0);
  ASSERT_EQ(probe_.child->waitExit(3000), std::optional<int>(0));
  std::vector<int> keys = probe_.keys();
  ASSERT_GE(keys.size(), 3u);
  EXPECT_EQ(keys[keys.size() - 1], 27);
  EXPECT_EQ(keys[keys.size() - 2], 'c');
  keys.resize(keys.size() - 2);
  for (int k : keys) EXPECT_EQ(k, 'b');
}

TEST_F(WindowFaults, MinimisingRestoringAndAResizeStormChangeNothing) {
  start("keys");
  int w = 0, h = 0;
  std::optional<std::vector<unsigned long>> before;
  ASSERT_TRUE(waitFor([&] { return (before = grab(display_, window_, w, h)).has_value(); }, 3000));
  ASSERT_EQ(testsupport::xdotool("key a"), 0);

  const std::string id = std::to_string(window_);
  // Minimised and restored, the way a window manager does it (and the request).
  testsupport::xdotool("windowminimize " + id);
  testsupport::xdotool("windowunmap --sync " + id);
  testsupport::xdotool("windowmap --sync " + id);
  // Sixty sizes in a burst, from one pixel to larger than the screen.
  std::string storm;
  for (int i = 0; i < 60; ++i) {
    const int sw = 1 + (i * 397) % 1500;
    const int sh = 1 + (i * 251) % 1100;
    storm += " windowsize " + id + " " + std::to_string(sw) + " " + std::to_string(sh);
  }
  ASSERT_EQ(testsupport::xdotool(storm), 0);
  ASSERT_EQ(testsupport::xdotool("windowsize --sync " + id + " " + std::to_string(w) + " " +
                                 std::to_string(h)),
            0);
  focus(window_);
  ASSERT_EQ(probe_.child->waitExit(0), std::nullopt) << "the probe ended: " << probe_.errors();

  // The same picture as before, once the window has settled.
  std::optional<std::vector<unsigned long>> after;
  int aw = 0, ah = 0;
  EXPECT_TRUE(waitFor(
      [&] {
        after = grab(display_, window_, aw, ah);
        return after && aw == w && ah == h && *after == *before;
      },
      5000))
      << "the picture differs after the storm";

  // And the program read exactly what was typed, nothing more.
  ASSERT_EQ(testsupport::xdotool("key b Escape"), 0);
  ASSERT_EQ(probe_.child->waitExit(3000), std::optional<int>(0));
  EXPECT_EQ(probe_.keys(), (std::vector<int>{'a', 'b', 27}));
}

}  // namespace
