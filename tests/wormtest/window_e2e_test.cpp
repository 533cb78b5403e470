// wormtest in a real window (Xvfb in CI): started in the assembled data directory,
// driven with real key events through xdotool (XTEST) across every menu entry into
// play and out again, and expected to end with exit code 0. Skips when no X server
// can be reached or the data directory has not been built.
// gtest first: Xlib defines macros (None, Bool, Status) that clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/xwindow.h"

namespace {

using Clock = std::chrono::steady_clock;

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The window's pixels as 0xRRGGBB, or nothing while it cannot be read.
std::optional<std::vector<unsigned long>> grab(Display* d, Window w) {
  XWindowAttributes attrs{};
  if (XGetWindowAttributes(d, w, &attrs) == 0 || attrs.width <= 0 || attrs.height <= 0) return {};
  XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(attrs.width),
                            static_cast<unsigned>(attrs.height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<unsigned long> pixels;
  for (int y = 0; y < attrs.height; y += 2)
    for (int x = 0; x < attrs.width; x += 2) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

double differingShare(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
  if (a.size() != b.size() || a.empty()) return 1.0;
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return static_cast<double>(n) / static_cast<double>(a.size());
}

// User and system CPU time of a process, in seconds.
double cpuSeconds(pid_t pid) {
  std::string stat = readText("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

class WormtestWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr)
      GTEST_SKIP() << "no X server reachable (DISPLAY not set or not answering)";
    XSetErrorHandler(ignoreXError);
    for (const char* f : {"mapedit.dat", "temp.gly", "temp.tmp", "zorpal.pal", "zorlev.1"})
      if (!exists(std::string(WORM_DATA_DIR) + "/" + f))
        GTEST_SKIP() << WORM_DATA_DIR << "/" << f
                     << " is missing: build the gamedata target with the editor's levels";
    if (!exists(WORMTEST_PATH)) GTEST_SKIP() << WORMTEST_PATH << " has not been built";
    if (std::system("xdotool version >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "xdotool is not installed";
    errPath_ = "/tmp/wormtest_window." + std::to_string(::getpid()) + ".err";
  }

  void TearDown() override {
    if (pid_ > 0 && !exitCode_) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (display_ != nullptr) XCloseDisplay(display_);
    if (!errPath_.empty()) std::remove(errPath_.c_str());
  }

  void start() {
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(WORM_DATA_DIR) != 0) ::_exit(126);
      if (FILE* err = std::fopen(errPath_.c_str(), "w")) ::dup2(fileno(err), 2);
      ::execl(WORMTEST_PATH, WORMTEST_PATH, static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }

  std::optional<int> waitExit(int timeoutMs) {
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!exitCode_ && Clock::now() < until) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_)
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      else
        pause(20);
    }
    return exitCode_;
  }

  bool running() { return !waitExit(0).has_value(); }

  void key(const std::string& name, int thenMs = 150) {
    ASSERT_EQ(testsupport::xdotool("key " + name), 0) << "xdotool key " << name;
    pause(thenMs);
  }

  Display* display_ = nullptr;
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
  std::string errPath_;
};

TEST_F(WormtestWindow, EveryMenuEntryThenPlayAndOutWithExitCodeZero) {
  start();
  Window window = 0;
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (window == 0 && Clock::now() < until && running()) {
    window = testsupport::findWindowByName(display_, DefaultRootWindow(display_), "wormtest");
    if (window == 0) pause(50);
  }
  ASSERT_TRUE(running()) << "wormtest ended early: " << readText(errPath_);
  ASSERT_NE(window, 0u) << "no window titled wormtest";
  XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  XSync(display_, False);
  testsupport::xdotool("mousemove --window " + std::to_string(window) + " 10 10");

  pause(4000);  // the menu is built and faded in
  const auto menu = grab(display_, window);
  ASSERT_TRUE(menu.has_value());

  // While the menu idles it should cost little CPU.
  const double cpuBefore = cpuSeconds(pid_);
  pause(3000);
  const double idleShare = (cpuSeconds(pid_) - cpuBefore) / 3.0;
  RecordProperty("menu_idle_cpu_percent", std::to_string(idleShare * 100));
  std::printf("menu idle CPU: %.1f %% of one core\n", idleShare * 100);

  key("Down");
  key("Return", 1000);  // options
  key("Right");
  key("Up");
  key("Return", 3500);  // the menu again
  key("Down");
  key("Down");
  key("Return", 800);  // help
  key("Return", 500);
  key("Return", 500);
  key("Return", 3500);
  key("Down");
  key("Down");
  key("Down");
  key("Return", 800);  // about
  key("Down", 3500);
  ASSERT_TRUE(running()) << readText(errPath_);

  key("Return", 3000);  // start game: the wipe, then the level's set-up
  // Play has begun when the picture, now unlike the menu's, holds still (but for
  // the palette's flicker) for two seconds.
  std::optional<std::vector<unsigned long>> play = grab(display_, window);
  int still = 0;
  const auto playBy = Clock::now() + std::chrono::seconds(40);
  while (still < 4 && Clock::now() < playBy && running()) {
    pause(500);
    auto next = grab(display_, window);
    if (!next || !play) {
      play = next;
      still = 0;
      continue;
    }
    const bool holds = differingShare(*play, *next) < 0.02 && differingShare(*menu, *next) > 0.3;
    still = holds ? still + 1 : 0;
    play = next;
  }
  ASSERT_TRUE(running()) << "wormtest ended in play: " << readText(errPath_);
  ASSERT_EQ(still, 4) << "the window never settled on a level";

  // Escape in the level, then on the menu; a key that lands while a screen is
  // being set up is flushed, so go on pressing until the program has ended.
  std::optional<int> code;
  for (int press = 0; press < 8 && !code; ++press) {
    key("Escape", 0);
    code = waitExit(3000);
  }
  ASSERT_TRUE(code.has_value()) << "wormtest did not end after Escape in play and on the menu";
  EXPECT_EQ(*code, 0) << readText(errPath_);
}

}  // namespace
