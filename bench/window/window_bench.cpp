// Measures what the programs cost in a real window, on an X server of its own:
//   grid   mapedit's grid editor: CPU share while the pointer crosses the grid
//          (40 moves, 50 ms apart) and while it rests (3 s)
//   menu   wormtest's menu: CPU share while it idles (3 s) once faded in
// Figures are printed, not judged: they depend on the machine and its load.
// Needs Xvfb and xdotool, and the built data directory.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <stdlib.h>

#include "tests/support/programwindow.h"
#include "tests/support/xserver.h"
#include "tests/support/xwindow.h"

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The share of one core that pid used over ms of wall time from now.
double cpuShareOver(pid_t pid, int ms) {
  const double before = cpuSeconds(pid);
  sleepMs(ms);
  return (cpuSeconds(pid) - before) * 1000.0 / ms;
}

// A program in a copy of the data directory, its window found; nothing on failure.
struct Session {
  fs::path dir;
  std::unique_ptr<Program> program;
  Display* display = nullptr;
  Window window = 0;

  bool open(const char* path, const std::string& title) {
    dir = fs::temp_directory_path() / ("window_bench." + std::to_string(::getpid()));
    fs::remove_all(dir);
    copyFiles(WORM_DATA_DIR, dir, {"mapedit", "wormtest"});
    display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    program = std::make_unique<Program>(path, std::vector<std::string>{}, dir, dir / "err.txt");
    return waitFor(
               [&] {
                 window = findWindowByName(display, DefaultRootWindow(display), title);
                 return window != 0 || !program->running();
               },
               10000) &&
           window != 0;
  }
  // Waits until the picture holds still for holdMs (but for stillShare of it).
  bool settle(int holdMs, double stillShare) {
    std::optional<Picture> last;
    auto since = std::chrono::steady_clock::now();
    return waitFor(
        [&] {
          std::optional<Picture> next = grab(display, window);
          const bool holds =
              next && last && differingShare(*next, *last) <= stillShare && litShare(*next) > 0.05;
          if (!holds) since = std::chrono::steady_clock::now();
          last = next;
          return holds &&
                 std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(holdMs);
        },
        20000);
  }
  // Clicks at screen pixel (x, y) of the default 960 x 720 window, then lets it settle.
  void click(int x, int y) {
    xdotool("mousemove --window " + std::to_string(window) + " " +
            std::to_string((2 * x + 1) * 960 / 640) + " " +
            std::to_string((2 * y + 1) * 720 / 400) + " click 1");
    settle(200, 0.0);
  }
  ~Session() {
    program.reset();
    if (display != nullptr) XCloseDisplay(display);
    if (!dir.empty()) fs::remove_all(dir);
  }
};

int grid() {
  Session s;
  if (!s.open(MAPEDIT_PATH, "mapedit") || !s.settle(300, 0.0)) {
    std::fprintf(stderr, "window_bench: mapedit did not show its level list\n");
    return 1;
  }
  s.click(160, 35);  // new
  s.click(160, 61);  // edit
  const double movingFrom = cpuSeconds(s.program->pid());
  const auto began = std::chrono::steady_clock::now();
  for (int i = 0; i < 40; ++i) {
    xdotool("mousemove --window " + std::to_string(s.window) + " " +
            std::to_string((2 * (20 + (i * 6) % 230) + 1) * 960 / 640) + " " +
            std::to_string((2 * (20 + (i * 4) % 170) + 1) * 720 / 400));
    sleepMs(50);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  const double moving = (cpuSeconds(s.program->pid()) - movingFrom) / seconds;
  const double resting = cpuShareOver(s.program->pid(), 3000);
  std::printf("grid editor CPU: %.1f %% of one core with the pointer moving, %.1f %% resting\n",
              moving * 100, resting * 100);
  return 0;
}

int menu() {
  Session s;
  if (!s.open(WORMTEST_PATH, "wormtest")) {
    std::fprintf(stderr, "window_bench: wormtest did not open its window\n");
    return 1;
  }
  xdotool("mousemove --window " + std::to_string(s.window) + " 10 10");
  if (!s.settle(500, 0.05)) {
    std::fprintf(stderr, "window_bench: the menu did not settle\n");
    return 1;
  }
  std::printf("menu idle CPU: %.1f %% of one core\n", cpuShareOver(s.program->pid(), 3000) * 100);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string which = argc > 1 ? argv[1] : "";
  if (!which.empty() && which != "grid" && which != "menu") {
    std::fprintf(stderr, "usage: window_bench [grid|menu]\n");
    return 2;
  }
  XServer server;
  std::string why;
  if (!server.start(why)) {
    std::fprintf(stderr, "window_bench: %s\n", why.c_str());
    return 1;
  }
  ::setenv("DISPLAY", server.display().c_str(), 1);
  int status = 0;
  if (which.empty() || which == "grid") status |= grid();
  if (which.empty() || which == "menu") status |= menu();
  return status;
}
