// Runs the play loop on a walled fixture level with the worm circling a square.
//   play_bench [ticks]           headless, pause factor 0: ticks per second
//   play_bench --window [ticks]  window backend, pause factor 1.2: the tick period
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "play/playstate.h"
#include "tests/play/playfixture.h"

namespace pf = playfixture;

namespace {

long tickCount = 50000;
long attempts = 0;
std::vector<double> tickStarts;
double workMs = 0;  // time in the ticks outside their pauses

void writeLevel(const pf::Directory& dir) {
  dir.writeData();
  // No fruit to spawn, never complete; a length of 40 fits the 80-cell square.
  dir.writeLevel(1, LevelHeader{.pointNeeded = 255, .wormLength = 40, .startX = 15, .startY = 10},
                 pf::walledGrid());
}

// The key for tick i: a turn every 20 ticks, right, down, left, up.
uint16_t keyForTick(long i) {
  static const uint8_t scans[4] = {pf::kScanRight, pf::kScanDown, pf::kScanLeft, pf::kScanUp};
  if (i % 20 != 1) return 0;
  return pf::extendedKey(scans[(i / 20) % 4]);
}

// The loop as playLevel runs it; restarts the attempt should it ever end.
void runTicks(bool timed) {
  PlayState state;
  uint16_t score = 0;
  setUpLevel(3, 1, score, kTestFiles, state);
  attempts = 1;
  for (long i = 0; i < tickCount; ++i) {
    if (timed) tickStarts.push_back(pc::elapsedMs());
    // Keys can only be typed for the headless machine; in the window the worm
    // stands, which costs a tick the same pass over the cells.
    const uint16_t key = timed ? 0 : keyForTick(i);
    if (key != 0) pc::headless::typeKey(key);
    const bool ended = playTick(state, score);
    if (timed) workMs += pc::elapsedMs() - tickStarts.back();
    scaledDelay(80);
    if (ended) {
      setUpLevel(1, 1, score, kTestFiles, state);
      ++attempts;
    }
  }
}

int windowEntry() {
  allocateBackBuffer();
  setGraphicsMode();
  frameDelayFactor = 1.2;
  seedRandom(pc::clockSeed());
  runTicks(true);
  setTextMode();
  freeBackBuffer();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool window = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--window") == 0) {
      window = true;
    } else {
      tickCount = std::max(1L, std::atol(argv[i]));
    }
  }
  pf::Directory dir;
  writeLevel(dir);

  if (!window) {
    pc::headless::Options options;
    options.maxMs = pc::headless::kLatestEventMs;
    pc::headless::Session session(options);
    allocateBackBuffer();
    setGraphicsMode();
    seedRandom(1);
    // The shortest pauses that still wait (1 virtual ms for the reveal's, 8 for a
    // tick): with none at all, polling the keys between them would be idling,
    // which ends a session without a script.
    frameDelayFactor = 0.1;
    const auto t0 = std::chrono::steady_clock::now();
    runTicks(false);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    freeBackBuffer();
    std::printf("headless: %ld ticks (%ld attempts) in %.3f s: %.0f ticks per second\n", tickCount,
                attempts, seconds, static_cast<double>(tickCount) / seconds);
    return 0;
  }

  if (argc < 3) tickCount = 200;
  const int code = pc::runInWindow("play_bench", windowEntry, false);
  if (code != 0 || tickStarts.size() < 3) return code != 0 ? code : 1;
  double sum = 0, absError = 0, worst = 0;
  const size_t n = tickStarts.size() - 1;
  for (size_t i = 1; i <= n; ++i) {
    const double period = tickStarts[i] - tickStarts[i - 1];
    sum += period;
    absError += std::fabs(period - 96.0);
    worst = std::max(worst, std::fabs(period - 96.0));
  }
  std::printf(
      "window: %zu ticks, mean period %.3f ms, mean error %.3f ms, mean |error| %.3f ms, "
      "worst %.3f ms; work outside the pause %.3f ms a tick\n",
      n, sum / static_cast<double>(n), sum / static_cast<double>(n) - 96.0,
      absError / static_cast<double>(n), worst, workMs / static_cast<double>(tickStarts.size()));
  return 0;
}
