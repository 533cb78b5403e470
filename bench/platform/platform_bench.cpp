// Measures the stand-in PC's window backend the way the programs use it:
//   delays   200 successive 96 ms delays while the display changes every period
//   redraw   a small region redrawn every 96 ms for 10 s (CPU, peak memory)
//   keywait  20 s waiting for a key by polling keyPressed (CPU, peak memory)
//   fade     64-step fades, each step a retrace wait, a colour table rewrite and 5 ms
//   start    from process start to the first frame of the program's picture
//   present  the cost of one presentation, whole picture and a small region
//   present-nearest  the same with nearest scaling (present has the default, sharp)
//   loaded   the delays again with a busy loop on every other core (bounded to
//            the measurement and ended with it)
//   play     wormtest itself in its data directory: from the menu into level 1,
//            steered with key presses through xdotool; its CPU share over 20 s
//   side     the window backend beside the floor presenter (bench/floor), run at
//            the same time and measured in turns: wormtest playing level 1 and in
//            its menu at rest, the grid editor with the pointer moving and still,
//            each as a ratio to the floor (side-play, side-menu, side-editor-moving,
//            side-editor-resting run one of them); SIDE_MS and SIDE_ROUNDS set the
//            length and number of the turns (sidebyside.cpp)
// Without arguments every measurement runs in a process of its own and a summary
// is printed; with one it runs only that. Needs an X server (DISPLAY), and for
// play and side xdotool and a built data directory. KEYWAIT_MS shortens the key wait and
// PLAY_MS the play for a quick look.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/platform/sidebyside.h"
#include "bench/platform/watch.h"
#include "platform/pc.h"

namespace {

using bench::cpuMsOf;
using bench::monotonicMs;
using bench::pauseMs;
using bench::stopAll;
using bench::xdotool;

double cpuMs() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000.0 +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1000.0;
}

// Peak resident memory of this process, MiB.
double peakMiB() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  double kib = -1;
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::atof(line + 6);
  std::fclose(f);
  return kib / 1024.0;
}

// A section's CPU share of one core.
struct CpuMeter {
  double wall0 = monotonicMs(), cpu0 = cpuMs();
  double percent() const { return 100.0 * (cpuMs() - cpu0) / (monotonicMs() - wall0); }
};

void setColour(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  pc::outPort(pc::kPortDacWriteIndex, index);
  pc::outPort(pc::kPortDacData, r);
  pc::outPort(pc::kPortDacData, g);
  pc::outPort(pc::kPortDacData, b);
}

// A full picture, as a menu or the playfield would show.
void drawScene() {
  pc::biosSetMode(pc::kModeGraphics);
  uint8_t* screen = pc::videoMemory();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      screen[y * 320 + x] = static_cast<uint8_t>((x / 8 + y / 8) * 7 + x % 5);
}

// A 16 x 16 block (about a worm cell and its neighbour) changed in place.
void redrawBlock(int frame) {
  uint8_t* screen = pc::videoMemory();
  const int bx = (frame * 16) % 304, by = 92;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      screen[(by + y) * 320 + bx + x] = static_cast<uint8_t>(frame + x + y);
}

void waitRetrace() {
  while ((pc::inPort(pc::kPortInputStatus1) & pc::kRetraceBit) != 0) {
  }
  while ((pc::inPort(pc::kPortInputStatus1) & pc::kRetraceBit) == 0) {
  }
}

int delaysBody() {
  drawScene();
  pc::delayMs(50);
  std::vector<double> periods;
  CpuMeter cpu;
  double last = monotonicMs();
  for (int i = 0; i < 200; ++i) {
    redrawBlock(i);
    pc::delayMs(96);
    const double now = monotonicMs();
    periods.push_back(now - last);
    last = now;
  }
  const double cpuPercent = cpu.percent();
  double sum = 0, worst = 0;
  int overMs = 0;
  for (double p : periods) {
    const double e = std::fabs(p - 96.0);
    sum += e;
    worst = std::max(worst, e);
    if (e > 1.0) ++overMs;
  }
  std::printf(
      "delays: 200 x 96 ms: mean error %.3f ms, worst %.3f ms, %d over 1 ms (CPU %.2f %%)\n",
      sum / 200.0, worst, overMs, cpuPercent);
  return 0;
}

int redrawBody() {
  drawScene();
  pc::delayMs(50);
  CpuMeter cpu;
  for (int i = 0; i < 104; ++i) {  // 10 s
    redrawBlock(i);
    pc::keyPressed();
    pc::delayMs(96);
  }
  std::printf(
      "redraw: 16 x 16 block every 96 ms for 10 s: CPU %.2f %% of a core, peak memory %.1f MiB\n",
      cpu.percent(), peakMiB());
  return 0;
}

int keywaitBody() {
  drawScene();
  pc::delayMs(50);
  CpuMeter cpu;
  const double until = pc::elapsedMs() +
                       (std::getenv("KEYWAIT_MS") ? std::atof(std::getenv("KEYWAIT_MS")) : 20000.0);
  while (!pc::keyPressed() && pc::elapsedMs() < until) {
  }
  std::printf("keywait: 20 s polling keyPressed: CPU %.2f %% of a core, peak memory %.1f MiB\n",
              cpu.percent(), peakMiB());
  return 0;
}

int fadeBody() {
  drawScene();
  pc::delayMs(50);
  uint8_t target[768];
  for (int i = 0; i < 256; ++i) {
    target[i * 3] = static_cast<uint8_t>(i % 64);
    target[i * 3 + 1] = static_cast<uint8_t>((i * 3) % 64);
    target[i * 3 + 2] = static_cast<uint8_t>((i * 7) % 64);
  }
  CpuMeter cpu;
  const double began = monotonicMs();
  const int fades = 4;
  for (int f = 0; f < fades; ++f) {
    for (int step = 0; step < 64; ++step) {
      const int level = (f % 2 == 0) ? step : 63 - step;  // in, then out
      waitRetrace();
      for (int i = 0; i < 256; ++i)
        setColour(static_cast<uint8_t>(i), static_cast<uint8_t>(target[i * 3] * level / 63),
                  static_cast<uint8_t>(target[i * 3 + 1] * level / 63),
                  static_cast<uint8_t>(target[i * 3 + 2] * level / 63));
      pc::delayMs(5);
    }
  }
  const double each = (monotonicMs() - began) / fades;
  std::printf(
      "fade: 64 steps of retrace wait + colour table + 5 ms: %.0f ms a fade, CPU %.2f %% of a "
      "core\n",
      each, cpu.percent());
  return 0;
}

double g_processStart = 0;

int startBody() {
  drawScene();
  // The first poll presents the program's picture.
  pc::keyPressed();
  std::printf("start: from process start to the first frame of the program's picture: %.1f ms\n",
              monotonicMs() - g_processStart);
  return 0;
}

// The measurement running, for its report.
std::string g_mode;

int presentBody() {
  drawScene();
  pc::delayMs(50);
  double full = 0, small = 0, fullCpu = 0, smallCpu = 0;
  const int n = 60;
  for (int i = 0; i < n; ++i) {
    // A change of every colour (a fade's step) shows the whole picture anew. A
    // delay presents (an input poll does not); Delay(0) waits for nothing.
    for (int k = 0; k < 256; ++k)
      setColour(static_cast<uint8_t>(k), static_cast<uint8_t>((i + k) % 64), 0, 0);
    double t = monotonicMs(), c = cpuMs();
    pc::delayMs(0);
    full += monotonicMs() - t;
    fullCpu += cpuMs() - c;
    pc::delayMs(16);
    redrawBlock(i);
    t = monotonicMs();
    c = cpuMs();
    pc::delayMs(0);
    small += monotonicMs() - t;
    smallCpu += cpuMs() - c;
    pc::delayMs(16);
  }
  std::printf(
      "%s: whole picture into 960 x 720 %.3f ms (CPU %.3f ms), a 16 x 16 block %.3f ms (CPU "
      "%.3f ms)\n",
      g_mode.c_str(), full / n, fullCpu / n, small / n, smallCpu / n);
  return 0;
}

// Busy loops on every core but one, each ending by itself after limitMs at the
// latest and with this process at the latest; their ids for stopping them sooner.
std::vector<pid_t> loadOtherCores(double limitMs) {
  std::vector<pid_t> busy;
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  for (long i = 1; i < cores; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      // A session of its own, as another program's load would be: the kernel
      // groups the tasks of one session when it shares the processor out.
      setsid();
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      const double until = monotonicMs() + limitMs;
      volatile uint64_t spin = 0;
      while (monotonicMs() < until) spin = spin + 1;
      _exit(0);
    }
    if (pid > 0) busy.push_back(pid);
  }
  return busy;
}

int loadedBody() {
  const std::vector<pid_t> busy = loadOtherCores(40000.0);
  std::printf("loaded: %zu busy loops; ", busy.size());
  const int code = delaysBody();
  stopAll(busy);
  return code;
}

// Runs outside a window of its own: it starts wormtest and watches it.
int playMeasure() {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(WORM_DATA_DIR) != 0) _exit(126);
    execl(WORMTEST_PATH, WORMTEST_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  if (xdotool(
          "search --sync --name '^wormtest$' windowfocus --sync %1 mousemove --window %1 10 10") !=
      0) {
    std::fprintf(stderr, "play: no wormtest window (is xdotool installed?)\n");
    stopAll({pid});
    return 1;
  }
  pauseMs(4000);          // the menu is built and faded in
  xdotool("key Return");  // start game
  pauseMs(6000);          // the frame picture and the level's set-up
  const double playMs = std::getenv("PLAY_MS") ? std::atof(std::getenv("PLAY_MS")) : 20000.0;
  const double cpu0 = cpuMsOf(pid), wall0 = monotonicMs();
  // A small square, one turn every 0.6 s: the worm moves, eats now and then and
  // dies now and then, and every death is a retry of the level at once.
  const char* turns[] = {"Up", "Right", "Down", "Left"};
  int keys = 0;
  while (monotonicMs() - wall0 < playMs) {
    xdotool(std::string("key ") + turns[keys++ % 4]);
    pauseMs(600);
  }
  const double share = 100.0 * (cpuMsOf(pid) - cpu0) / (monotonicMs() - wall0);
  int status = 0;
  const bool ran = waitpid(pid, &status, WNOHANG) == 0;
  stopAll({pid});
  if (!ran) {
    std::fprintf(stderr, "play: wormtest ended early\n");
    return 1;
  }
  std::printf("play: wormtest level 1 in a window for %.0f s, %d turns: CPU %.2f %% of a core\n",
              playMs / 1000.0, keys, share);
  return 0;
}

struct Mode {
  const char* name;
  pc::ProgramEntry entry;
  bool window = true;  // false: the measurement runs outside any window
  pc::WindowOptions::Scaling scaling = pc::WindowOptions::Scaling::Sharp;
};

const Mode kModes[] = {
    {"delays", delaysBody},
    {"redraw", redrawBody},
    {"keywait", keywaitBody},
    {"fade", fadeBody},
    {"start", startBody},
    {"present", presentBody},
    {"present-nearest", presentBody, true, pc::WindowOptions::Scaling::Nearest},
    {"loaded", loadedBody},
    {"play", playMeasure, false},
    {"side", [] { return bench::sideBySide("all"); }, false},
    {"side-play", [] { return bench::sideBySide("play"); }, false},
    {"side-menu", [] { return bench::sideBySide("menu"); }, false},
    {"side-editor-moving", [] { return bench::sideBySide("editor-moving"); }, false},
    {"side-editor-resting", [] { return bench::sideBySide("editor-resting"); }, false}};

}  // namespace

int main(int argc, char** argv) {
  g_processStart = argc > 2 ? std::atof(argv[2]) : monotonicMs();
  if (argc > 1) {
    for (const Mode& m : kModes)
      if (m.name == std::string(argv[1])) {
        if (!m.window) return m.entry();
        g_mode = m.name;
        pc::WindowOptions options;
        options.scaling = m.scaling;
        const int code = pc::runInWindow((std::string("platform_bench ") + m.name).c_str(), m.entry,
                                         false, options);
        std::fflush(stdout);
        return code;
      }
    std::fprintf(stderr,
                 "usage: platform_bench "
                 "[delays|redraw|keywait|fade|start|present|present-nearest|loaded|play|side|"
                 "side-play|side-menu|side-editor-moving|side-editor-resting]\n");
    return 64;
  }
  int status = 0;
  for (const Mode& m : kModes) {
    std::fflush(stdout);
    const std::string started = std::to_string(monotonicMs());
    const pid_t pid = fork();
    if (pid == 0) {
      execl("/proc/self/exe", argv[0], m.name, started.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) {
      std::fprintf(stderr, "platform_bench %s failed\n", m.name);
      status = 1;
    }
  }
  return status;
}
