// The window programs open the window their command line asks for: --window
// WIDTHxHEIGHT a window of that size, --fullscreen one covering the screen. Each
// is then closed as a window manager would, which ends it with exit code 0.
// Each runs under the test program's own X server.
// gtest first: Xlib defines macros (None, Bool, Status) that clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/programwindow.h"
#include "tests/support/xwindow.h"

namespace {

using testsupport::sendClose;
using testsupport::waitFor;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using testsupport::Program;
using testsupport::readText;

// A program started in its own directory.
std::unique_ptr<Program> startIn(const std::string& path, const std::vector<std::string>& args,
                                 const fs::path& errPath) {
  return std::make_unique<Program>(path, args, fs::path(path).parent_path(), errPath);
}

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool viewable = false;
};

// The window's place on the screen and its size, as the X server has them.
std::optional<Geometry> geometryOf(Display* d, Window w) {
  XWindowAttributes attrs{};
  if (XGetWindowAttributes(d, w, &attrs) == 0) return std::nullopt;
  Geometry g;
  Window child = 0;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &g.x, &g.y, &child);
  g.width = attrs.width;
  g.height = attrs.height;
  g.viewable = attrs.map_state == IsViewable;
  return g;
}

struct Case {
  const char* path;
  std::vector<std::string> args;
  bool fullScreen;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << fs::path(c.path).filename().string();
  for (const std::string& a : c.args) *os << " " << a;
}

// Waits until the window titled name is shown with the given geometry (x, y
// checked when given), or the program ends; the geometry last seen.
std::optional<Geometry> waitForWindow(Display* d, Program& program, const std::string& name,
                                      Window& window, int width, int height,
                                      std::optional<std::pair<int, int>> at = std::nullopt) {
  std::optional<Geometry> g;
  waitFor(
      [&] {
        if (!program.running()) return true;
        if (window == 0) window = testsupport::findWindowByName(d, DefaultRootWindow(d), name);
        if (window != 0) g = geometryOf(d, window);
        return g && g->viewable && g->width == width && g->height == height &&
               (!at || (g->x == at->first && g->y == at->second));
      },
      10000);
  return g;
}

std::string describe(const std::optional<Geometry>& g) {
  if (!g) return "no window";
  return "a window of " + std::to_string(g->width) + "x" + std::to_string(g->height) + " at " +
         std::to_string(g->x) + "," + std::to_string(g->y) + (g->viewable ? "" : ", not shown");
}

// Closing the window ends the program with 0; the close is sent again until it
// is heard, as a program still setting up may not be watching its window yet.
bool closeAndWait(Display* d, Program& program, Window window) {
  return waitFor(
      [&] {
        if (!program.running()) return true;
        sendClose(d, window);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return !program.running();
      },
      10000);
}

// A connection to the X server to look at the programs' windows.
class XFixture {
 protected:
  void connect() {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "the test program's X server " << std::getenv("DISPLAY")
                                 << " does not answer";
    // A window gone while it is looked at is no reason to end the test program.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    ASSERT_TRUE(fs::exists(fs::path(WORM_DATA_DIR) / "temp.gly")) << "game not built";
  }
  ~XFixture() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  Display* display_ = nullptr;
};

class WindowOptions : public ::testing::TestWithParam<Case>, protected XFixture {
 protected:
  void SetUp() override { connect(); }
};

class WindowOptionsToggle : public ::testing::Test, protected XFixture {
 protected:
  void SetUp() override { connect(); }
};

TEST_P(WindowOptions, OpensTheWindowAskedFor) {
  const Case& c = GetParam();
  const std::string name = fs::path(c.path).filename();
  const fs::path err = fs::temp_directory_path() /
                       ("window_options." + name + "." + std::to_string(::getpid()) + ".err");
  const std::unique_ptr<Program> started = startIn(c.path, c.args, err);
  Program& program = *started;
  const int width = c.fullScreen ? DisplayWidth(display_, DefaultScreen(display_)) : 640;
  const int height = c.fullScreen ? DisplayHeight(display_, DefaultScreen(display_)) : 480;
  std::optional<std::pair<int, int>> at;
  if (c.fullScreen) at = std::pair{0, 0};

  Window window = 0;
  const std::optional<Geometry> g =
      waitForWindow(display_, program, name, window, width, height, at);
  ASSERT_FALSE(program.exitCode().has_value())
      << name << " ended with " << *program.exitCode() << ": " << readText(err);
  ASSERT_NE(window, 0u) << "no window titled " << name;
  ASSERT_TRUE(g.has_value());
  EXPECT_TRUE(g->viewable);
  EXPECT_EQ(g->width, width) << describe(g);
  EXPECT_EQ(g->height, height) << describe(g);
  if (at) {
    EXPECT_EQ(g->x, 0) << describe(g);
    EXPECT_EQ(g->y, 0) << describe(g);
  }
  EXPECT_TRUE(closeAndWait(display_, program, window))
      << name << " did not end when its window was closed";
  EXPECT_EQ(program.exitCode(), 0) << readText(err);
  fs::remove(err);
}

// Alt+Enter leaves full screen for a window of the default size, with the whole
// picture in it, and goes back to covering the screen.
TEST_F(WindowOptionsToggle, AltEnterLeavesAndReentersFullScreen) {
  const fs::path err =
      fs::temp_directory_path() / ("window_options.toggle." + std::to_string(::getpid()) + ".err");
  const std::unique_ptr<Program> started = startIn(WORMGAME_PATH, {"--fullscreen"}, err);
  Program& program = *started;
  const int screenWidth = DisplayWidth(display_, DefaultScreen(display_));
  const int screenHeight = DisplayHeight(display_, DefaultScreen(display_));
  Window window = 0;
  std::optional<Geometry> g = waitForWindow(display_, program, "wormgame", window, screenWidth,
                                            screenHeight, std::pair{0, 0});
  ASSERT_NE(window, 0u) << readText(err);
  ASSERT_EQ(g->width, screenWidth) << describe(g);

  XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  XSync(display_, False);
  ASSERT_EQ(testsupport::xdotool("key alt+Return"), 0);
  g = waitForWindow(display_, program, "wormgame", window, 960, 720);
  EXPECT_EQ(g->width, 960) << describe(g);
  EXPECT_EQ(g->height, 720) << describe(g);

  XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  XSync(display_, False);
  ASSERT_EQ(testsupport::xdotool("key alt+Return"), 0);
  g = waitForWindow(display_, program, "wormgame", window, screenWidth, screenHeight,
                    std::pair{0, 0});
  EXPECT_EQ(g->width, screenWidth) << describe(g);
  EXPECT_EQ(g->height, screenHeight) << describe(g);

  EXPECT_TRUE(closeAndWait(display_, program, window));
  EXPECT_EQ(program.exitCode(), 0) << readText(err);
  fs::remove(err);
}

INSTANTIATE_TEST_SUITE_P(Programs, WindowOptions,
                         ::testing::Values(Case{WORMGAME_PATH, {"--window", "640x480"}, false},
                                           Case{WORMGAME_PATH, {"--fullscreen"}, true},
                                           Case{WORMTEST_PATH, {"--window=640x480"}, false},
                                           Case{WORMTEST_PATH, {"--fullscreen"}, true},
                                           Case{MAPEDIT_PATH, {"--window", "640x480"}, false},
                                           Case{MAPEDIT_PATH, {"--fullscreen"}, true}),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           return fs::path(param.param.path).filename().string() +
                                  (param.param.fullScreen ? "_fullscreen" : "_window_640x480");
                         });

}  // namespace
