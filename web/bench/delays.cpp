// 200 successive 96 ms delays in the browser while the display changes every
// period, as bench/platform measures them in the window: each period's error.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/pc.h"
#include "platform/web.h"

namespace {

int delaysBody() {
  pc::biosSetMode(pc::kModeGraphics);
  pc::delayMs(50);
  std::vector<double> periods;
  double last = pc::elapsedMs();
  for (int i = 0; i < 200; ++i) {
    uint8_t* video = pc::videoMemory();
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) video[(100 + y) * 320 + 150 + x] = static_cast<uint8_t>(i + x);
    pc::delayMs(96);
    const double now = pc::elapsedMs();
    periods.push_back(now - last);
    last = now;
  }
  double sum = 0, worst = 0;
  int overMs = 0;
  for (double p : periods) {
    const double e = std::fabs(p - 96.0);
    sum += e;
    worst = std::max(worst, e);
    if (e > 1.0) ++overMs;
  }
  std::printf("delays: 200 x 96 ms: mean error %.3f ms, worst %.3f ms, %d over 1 ms\n", sum / 200.0,
              worst, overMs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return pc::webMain(argc, argv, "delaybench", delaysBody, false); }
