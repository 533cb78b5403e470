// Measures the CPU time of one menu visit's build (wave palette, texts, two smoothing
// passes, the pattern over 64000 pixels, the glass frame) for each of the nine
// patterns, on the headless backend. Run it in the data directory (it reads
// temp.gly). With a directory as argument it also writes PNG pictures of the menu,
// options, help and about screens there, as the headless backend shows them.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "frontend/menu.h"
#include "frontend/menuparts.h"
#include "frontend/patterns.h"
#include "gfxcore/palette.h"
#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "platform/headless.h"

namespace {

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

void noGame(uint8_t&) {}
const FrontEnd kFrontEnd{"", 37, noGame};

void visitBuild(uint8_t pattern) {
  makeWavePalette(0, 255, 0, 0, 0, 20, 33, 47, kToDac);
  buildMenuPicture(kFrontEnd, pattern);
}

void snap(const std::string& dir, const std::string& name) {
  const std::string path = dir + "/" + name + ".png";
  if (!pc::headless::writePng(path)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

void key(uint16_t word) { pc::headless::typeKey(word); }

void keyLater(double atMs, uint16_t word) {
  pc::headless::ScriptEvent event;
  event.timeMs = static_cast<uint64_t>(atMs);
  event.keyWord = word;
  pc::headless::addEvents({event});
}

void writePictures(const std::string& dir) {
  for (uint8_t p = 0; p < 9; ++p) {
    makeWavePalette(0, 255, 0, 0, 0, 20 + p * 4, 33, 47, kToDac);
    buildMenuPicture(kFrontEnd, p);
    copyScreen(backBuffer, display);
    snap(dir, "menu" + std::to_string(p));
  }
  makeWavePalette(0, 255, 0, 0, 0, 25, 40, 55, kToDac);
  frameDelayFactor = 1.2;
  uint8_t level = 12;
  key(13);
  optionsScreen(level, kFrontEnd);
  snap(dir, "options-loading");
  for (int page = 1; page <= 3; ++page) {
    keyLater(pc::headless::nowMs() + 10, 27);
    // Show page `page`: turn the earlier ones with Enter.
    for (int turn = 1; turn < page; ++turn) keyLater(pc::headless::nowMs() + 5 + turn, 13);
    pc::headless::exitCodeOf([] { helpScreen(kFrontEnd); });
    snap(dir, "help" + std::to_string(page));
  }
  keyLater(pc::headless::nowMs() + 10, 13);
  aboutScreen(kFrontEnd);
  snap(dir, "about");
}

}  // namespace

int main(int argc, char** argv) {
  pc::headless::Session session;
  allocateBackBuffer();
  setGraphicsMode();
  seedRandom(1);

  constexpr int kRuns = 20;
  std::printf("menu visit build, CPU ms over %d runs (mean, min)\n", kRuns);
  double worst = 0;
  for (uint8_t p = 0; p < 9; ++p) {
    std::vector<double> ms;
    for (int r = 0; r < kRuns; ++r) {
      const double start = cpuMs();
      visitBuild(p);
      ms.push_back(cpuMs() - start);
    }
    double sum = 0;
    for (double m : ms) sum += m;
    const double mean = sum / kRuns;
    worst = std::max(worst, mean);
    std::printf("pattern %d: %6.2f  %6.2f\n", p, mean, *std::min_element(ms.begin(), ms.end()));
  }
  std::printf("slowest pattern: %.2f ms (limit 20)\n", worst);

  if (argc > 1) writePictures(argv[1]);
  freeBackBuffer();
  return 0;
}
