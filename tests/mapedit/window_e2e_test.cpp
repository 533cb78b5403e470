// mapedit in a real window (Xvfb in CI) at a size other than its default, driven
// with real pointer and key events through xdotool (XTEST): a new level is made,
// checked and committed, and the bytes of the level file and of the level count
// are what the clicks made. Also reports what the editor costs while the pointer
// moves and while it rests. Skips when no X server can be reached.
// gtest first: Xlib defines macros (None, Bool, Status) that clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/xwindow.h"

namespace {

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

int ignoreXError(Display*, XErrorEvent*) { return 0; }

double cpuSeconds(pid_t pid) {
  const std::string stat = readText("/proc/" + std::to_string(pid) + "/stat");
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

class MapeditWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr)
      GTEST_SKIP() << "no X server reachable (DISPLAY not set or not answering)";
    XSetErrorHandler(ignoreXError);
    if (!fs::exists(fs::path(WORM_DATA_DIR) / "zorlev.1"))
      GTEST_SKIP() << "data directory not built";
    if (!fs::exists(MAPEDIT_PATH)) GTEST_SKIP() << MAPEDIT_PATH << " has not been built";
    if (std::system("xdotool version >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "xdotool is not installed";
    dir_ = fs::temp_directory_path() / ("mapedit_window." + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const auto& entry : fs::directory_iterator(WORM_DATA_DIR))
      if (entry.is_regular_file() && entry.path().filename() != "mapedit" &&
          entry.path().filename() != "wormtest")
        fs::copy_file(entry.path(), dir_ / entry.path().filename());
    countBefore_ = readBytes(dir_ / "mapedit.dat");
    ASSERT_EQ(countBefore_.size(), 1u);
  }

  void TearDown() override {
    if (pid_ > 0 && !exitCode_) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (display_ != nullptr) XCloseDisplay(display_);
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  void start() {
    const std::string err = (dir_ / "stderr.txt").string();
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(126);
      if (FILE* f = std::fopen(err.c_str(), "w")) ::dup2(fileno(f), 2);
      ::execl(MAPEDIT_PATH, MAPEDIT_PATH, static_cast<char*>(nullptr));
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

  // The picture's place in the window: the largest 4:3 rectangle, centred.
  void measureWindow() {
    XWindowAttributes a{};
    ASSERT_NE(XGetWindowAttributes(display_, window_, &a), 0);
    width_ = a.width;
    height_ = a.height;
    picW_ = width_;
    picH_ = height_;
    if (width_ * 3 > height_ * 4)
      picW_ = height_ * 4 / 3;
    else
      picH_ = width_ * 3 / 4;
    picX_ = (width_ - picW_) / 2;
    picY_ = (height_ - picH_) / 2;
  }

  // Moves the host pointer onto the middle of screen pixel (x, y).
  void moveTo(int x, int y) {
    const int wx = picX_ + (2 * x + 1) * picW_ / 640;
    const int wy = picY_ + (2 * y + 1) * picH_ / 400;
    ASSERT_EQ(testsupport::xdotool("mousemove --window " + std::to_string(window_) + " " +
                                   std::to_string(wx) + " " + std::to_string(wy)),
              0);
  }
  // 1 left, 3 right (X's numbering).
  void click(int x, int y, int button = 1, int thenMs = 250) {
    moveTo(x, y);
    pause(60);
    ASSERT_EQ(testsupport::xdotool("click " + std::to_string(button)), 0);
    pause(thenMs);
  }

  Display* display_ = nullptr;
  Window window_ = 0;
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
  fs::path dir_;
  std::vector<uint8_t> countBefore_;
  int width_ = 0, height_ = 0, picX_ = 0, picY_ = 0, picW_ = 0, picH_ = 0;
};

TEST_F(MapeditWindow, AResizedWindowMakesChecksAndCommitsANewLevel) {
  start();
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (window_ == 0 && Clock::now() < until && running()) {
    window_ = testsupport::findWindowByName(display_, DefaultRootWindow(display_), "mapedit");
    if (window_ == 0) pause(50);
  }
  ASSERT_TRUE(running()) << "mapedit ended early: " << readText(dir_ / "stderr.txt");
  ASSERT_NE(window_, 0u) << "no window titled mapedit";
  // A wide window: the picture is letterboxed with bars left and right.
  testsupport::xdotool("windowsize " + std::to_string(window_) + " 1100 600");
  pause(700);
  measureWindow();
  ASSERT_EQ(width_, 1100);
  ASSERT_EQ(height_, 600);
  XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
  XSync(display_, False);

  const int level = countBefore_[0] + 1;
  click(160, 35);          // new
  click(160, 61, 1, 600);  // edit: the grid editor draws its 1,900 cells
  click(307, 36);          // tile 3 of the palette strip
  for (int x : {10, 11, 12}) click(5 * x + 2, 5 * 10 + 2);  // three cells in row 10

  // The pointer crossing the grid, then resting: what the editor costs.
  const double movingFrom = cpuSeconds(pid_);
  for (int i = 0; i < 40; ++i) {
    moveTo(20 + (i * 6) % 230, 20 + (i * 4) % 170);
    pause(50);
  }
  const double moving = (cpuSeconds(pid_) - movingFrom) / 2.0;
  const double restingFrom = cpuSeconds(pid_);
  pause(3000);
  const double resting = (cpuSeconds(pid_) - restingFrom) / 3.0;
  RecordProperty("grid_editor_moving_cpu_percent", std::to_string(moving * 100));
  RecordProperty("grid_editor_resting_cpu_percent", std::to_string(resting * 100));
  std::printf("grid editor CPU: %.1f %% of one core with the pointer moving, %.1f %% resting\n",
              moving * 100, resting * 100);

  click(277, 90);                                       // the "start" tool
  click(5 * 20 + 2, 5 * 20 + 2);                        // start at (20, 20)
  click(285, 122, 3, 600);                              // right on "save": save and leave
  click(160, 87, 1, 500);                               // head edit
  click(195, 28 + 14 * 1);                              // point.number 1
  click(195, 28 + 14 * 2);                              // point.needed 1
  for (int i = 0; i < 3; ++i) click(195, 28 + 14 * 4);  // zor.length 3
  click(277, 32);                                       // save
  click(310, 8, 1, 500);                                // leave
  click(160, 113);                                      // debug: passes
  click(160, 165);                                      // save: commits the new level's number
  ASSERT_TRUE(running()) << readText(dir_ / "stderr.txt");
  ASSERT_EQ(testsupport::xdotool("key q"), 0);
  const std::optional<int> code = waitExit(5000);
  ASSERT_TRUE(code.has_value()) << "mapedit did not end on a key";
  EXPECT_EQ(*code, 0) << readText(dir_ / "stderr.txt");

  EXPECT_EQ(readBytes(dir_ / "mapedit.dat"), std::vector<uint8_t>{static_cast<uint8_t>(level)});
  const std::vector<uint8_t> bytes = readBytes(dir_ / ("zorlev." + std::to_string(level)));
  ASSERT_EQ(bytes.size(), 1908u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
            (std::vector<uint8_t>{1, 1, 1, 0, 3, 20, 20, 0}));
  for (int x = 1; x <= 50; ++x)
    for (int y = 1; y <= 38; ++y) {
      const bool wall = y == 10 && x >= 10 && x <= 12;
      EXPECT_EQ(bytes[static_cast<size_t>(8 + (x - 1) * 38 + (y - 1))], wall ? 3 : 0)
          << "cell " << x << "," << y;
    }
}

}  // namespace
