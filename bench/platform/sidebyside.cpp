// The window backend beside the floor presenter: a program on the window backend
// in a given state (wormtest playing level 1 or resting in its menu, the grid
// editor with the pointer moving or still) and the floor presenter run at the
// same time, their windows apart on one X server, and their CPU is measured in
// alternating windows of SIDE_MS (default 4000) ms, SIDE_ROUNDS (default 5) of
// each. The ratio is the program's CPU over the floor's, summed over the rounds;
// the rounds' own ratios show the spread, the load average how busy the machine was.
// Beside them, what a process that only sleeps as often as the program waits
// costs on this machine: the part of the program's figure no presentation or
// wait of the window backend can take away.
#include "bench/platform/sidebyside.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/platform/watch.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

// The programs' windows open centred (160, 152 on a 1280 x 1024 screen); the
// floor's below them, mostly off the screen, which costs the server less but
// the floor itself as much.
constexpr int kFloorX = 160, kFloorY = 880;

double envOr(const char* name, double fallback) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::atof(v) : fallback;
}

// A program brought to the state measured, and what keeps it there while it is watched.
struct Subject {
  pid_t pid = -1;
  std::string dir;                        // a scratch data directory, removed at the end
  std::function<void(double ms)> during;  // spends ms of wall time driving it
};

// A copy of the data directory, so that nothing the program writes stays.
std::string scratchData() {
  const fs::path dir = fs::temp_directory_path() / ("platform_bench." + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& entry : fs::directory_iterator(WORM_DATA_DIR))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), dir / entry.path().filename());
  return dir.string();
}

bool focus(const std::string& title) {
  return xdotool("search --sync --name '^" + title +
                 "$' windowfocus --sync %1 mousemove --window %1 10 10") == 0;
}

// Turns the worm in a small square, one turn every 0.6 s: it moves, eats now and
// then and dies now and then, and every death is a retry of the level at once.
void steer(double ms) {
  static int turn = 0;
  const char* turns[] = {"Up", "Right", "Down", "Left"};
  const double until = monotonicMs() + ms;
  while (monotonicMs() < until) {
    xdotool(std::string("key ") + turns[turn++ % 4]);
    pauseMs(std::min(600.0, until - monotonicMs()));
  }
}

// The pointer round a circle over the grid, a step every 20 ms.
void circle(double ms) {
  static int step = 0;
  std::string chain = "search --name '^mapedit$' ";
  const int steps = static_cast<int>(ms / 20);
  for (int i = 0; i < steps; ++i, ++step) {
    const double a = step * 0.1;
    const int x = 375 + static_cast<int>(180 * std::cos(a));
    const int y = 342 + static_cast<int>(216 * std::sin(a));
    chain +=
        "mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.02 ";
  }
  const double began = monotonicMs();
  xdotool(chain);
  pauseMs(ms - (monotonicMs() - began));
}

bool startWormtest(Subject& s, bool play) {
  s.pid = launch(WORMTEST_PATH, {}, WORM_DATA_DIR);
  if (!focus("wormtest")) return false;
  pauseMs(5000);  // the menu is built and faded in
  if (play) {
    xdotool("key Return");  // start game
    pauseMs(6000);          // the frame picture and the level's set-up
    s.during = steer;
  } else {
    s.during = pauseMs;
  }
  return true;
}

bool startEditor(Subject& s, bool moving) {
  s.dir = scratchData();
  s.pid = launch(MAPEDIT_PATH, {}, s.dir);
  if (!focus("mapedit")) return false;
  pauseMs(3000);
  // "edit" (picture pixel 160, 61): the grid editor.
  if (xdotool("search --name '^mapedit$' mousemove --window %1 481 221 click 1") != 0) return false;
  pauseMs(2000);
  xdotool("search --name '^mapedit$' mousemove --window %1 375 342");
  pauseMs(500);
  s.during = moving ? circle : pauseMs;
  return true;
}

struct Comparison {
  const char* name;
  const char* what;
  double waitMs;  // how often the program waits, in the state measured
  std::function<bool(Subject&)> start;
};

// The CPU share of a child that does nothing but sleep to a deadline every
// periodMs for runMs, with the window backend's timer slack.
double bareSleepShare(double periodMs, double runMs) {
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    const long step = static_cast<long>(periodMs * 1.0e6);
    for (double slept = 0; slept < runMs; slept += periodMs) {
      t.tv_nsec += step;
      while (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        ++t.tv_sec;
      }
      while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0) {
      }
    }
    pauseMs(200);  // measured from outside before it ends
    _exit(0);
  }
  pauseMs(100);
  const double w = monotonicMs(), cpu = cpuMsOf(pid);
  pauseMs(runMs - 200);
  const double share = 100.0 * (cpuMsOf(pid) - cpu) / (monotonicMs() - w);
  waitpid(pid, nullptr, 0);
  return share;
}

int compare(const Comparison& c) {
  const double roundMs = envOr("SIDE_MS", 4000), rounds = envOr("SIDE_ROUNDS", 5);
  const double load0 = loadAverage();
  const pid_t floorPid =
      launch(FLOOR_PRESENTER_PATH, {"0", std::to_string(kFloorX), std::to_string(kFloorY)});
  Subject s;
  const bool started = xdotool("search --sync --name '^floor_presenter$'") == 0 && c.start(s) &&
                       running(s.pid) && running(floorPid);
  if (!started) {
    std::fprintf(stderr, "side %s: the programs did not start (is xdotool installed?)\n", c.name);
    stopAll({floorPid, s.pid});
    if (!s.dir.empty()) fs::remove_all(s.dir);
    return 1;
  }
  double floorMs = 0, subjectMs = 0, wallFloor = 0, wallSubject = 0;
  std::vector<double> ratios;
  for (int r = 0; r < rounds; ++r) {
    double w = monotonicMs(), cpu = cpuMsOf(floorPid);
    s.during(roundMs);
    const double f = cpuMsOf(floorPid) - cpu, fw = monotonicMs() - w;
    w = monotonicMs();
    cpu = cpuMsOf(s.pid);
    s.during(roundMs);
    const double p = cpuMsOf(s.pid) - cpu, pw = monotonicMs() - w;
    floorMs += f;
    wallFloor += fw;
    subjectMs += p;
    wallSubject += pw;
    ratios.push_back((p / pw) / (f / fw));
  }
  const bool ran = running(s.pid) && running(floorPid);
  stopAll({floorPid, s.pid});
  if (!s.dir.empty()) fs::remove_all(s.dir);
  if (!ran) {
    std::fprintf(stderr, "side %s: a program ended early\n", c.name);
    return 1;
  }
  const double bare = bareSleepShare(c.waitMs, roundMs);
  std::sort(ratios.begin(), ratios.end());
  const double subjectShare = 100.0 * subjectMs / wallSubject;
  const double floorShare = 100.0 * floorMs / wallFloor;
  std::printf(
      "side %s: %s %.2f %% of a core, the floor %.2f %%: ratio %.2f (rounds %.2f to %.2f); "
      "bare sleeps every %.0f ms %.2f %%; load %.1f to %.1f\n",
      c.name, c.what, subjectShare, floorShare, subjectShare / floorShare, ratios.front(),
      ratios.back(), c.waitMs, bare, load0, loadAverage());
  std::fflush(stdout);
  return 0;
}

const Comparison kComparisons[] = {
    {"play", "wormtest playing level 1", 96, [](Subject& s) { return startWormtest(s, true); }},
    {"menu", "wormtest's main menu at rest", 12,
     [](Subject& s) { return startWormtest(s, false); }},
    {"editor-moving", "the grid editor, pointer moving", 5,
     [](Subject& s) { return startEditor(s, true); }},
    {"editor-resting", "the grid editor, pointer still", 5,
     [](Subject& s) { return startEditor(s, false); }},
};

}  // namespace

int sideBySide(const std::string& which) {
  int status = 0;
  bool known = false;
  for (const Comparison& c : kComparisons) {
    if (which != "all" && which != c.name) continue;
    known = true;
    if (compare(c) != 0) status = 1;
  }
  if (!known) {
    std::fprintf(stderr, "side: no comparison %s\n", which.c_str());
    return 64;
  }
  return status;
}

}  // namespace bench
