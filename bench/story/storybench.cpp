// Two figures of the story screens:
//  1. CPU time of the five-worm scene's picture: the pattern over 64000 pixels,
//     five shadows, five worms and the rising body, on the headless machine;
//  2. the frame period of the welcome animation (eight frames, 24 ms each at
//     speed 1.2) on the window backend, measured on the wall clock.
// Usage: story_bench [--no-window]   (run inside the game directory)
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gfxcore/figures.h"
#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "wormgame/briefing.h"
#include "wormgame/welcome.h"

namespace {

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

void sceneCost() {
  pc::headless::Session session;
  allocateBackBuffer();
  for (uint8_t pattern : {uint8_t{1}, uint8_t{2}}) {
    std::vector<double> runs;
    for (int i = 0; i < 20; ++i) {
      const double start = cpuMs();
      paintFiveWormBackdrop(pattern);
      drawWormBody(17, 122, 16, 3, 100, 10, 64, backBuffer);
      runs.push_back(cpuMs() - start);
    }
    std::sort(runs.begin(), runs.end());
    std::printf("five-worm scene, pattern %d: median %.2f ms CPU, worst %.2f ms (20 runs)\n",
                pattern, runs[runs.size() / 2], runs.back());
  }
  freeBackBuffer();
}

std::vector<double> framePeriods;

int welcomeInWindow() {
  allocateBackBuffer();
  setGraphicsMode();
  frameDelayFactor = 1.2;
  showWelcomeLandscape();
  for (int run = 0; run < 10; ++run) {
    const double start = pc::elapsedMs();
    animateWelcomeWorm();
    framePeriods.push_back((pc::elapsedMs() - start) / 8.0);
  }
  setTextMode();
  freeBackBuffer();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  sceneCost();
  if (argc > 1 && std::strcmp(argv[1], "--no-window") == 0) return 0;
  const double cpuBefore = cpuMs();
  const int code = pc::runInWindow("story_bench", welcomeInWindow, false);
  const double cpuSpent = cpuMs() - cpuBefore;
  if (code != 0 || framePeriods.empty()) {
    std::printf("welcome animation: no window (exit %d)\n", code);
    return code;
  }
  std::sort(framePeriods.begin(), framePeriods.end());
  std::printf(
      "welcome animation at speed 1.2: frame period median %.2f ms, min %.2f, max %.2f "
      "(10 runs of 8 frames; target 24 ms); CPU %.0f ms for the whole window run\n",
      framePeriods[framePeriods.size() / 2], framePeriods.front(), framePeriods.back(), cpuSpent);
  return 0;
}
