// CPU time of opening the grid editor on a shipped level: the layout, the world
// picture and the font loaded, 1,900 cells and the minimap drawn, and two frames,
// on the headless machine (the exit box is clicked at the first chance).
// Usage: mapedit_bench [LEVEL]   (run inside the data directory)
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gfxcore/palette.h"
#include "gfxcore/screen.h"
#include "mapedit/editorscreen.h"
#include "mapedit/gridedit.h"
#include "platform/headless.h"

namespace {

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const auto level = static_cast<uint8_t>(argc > 1 ? std::atoi(argv[1]) : 1);
  std::vector<double> runs;
  for (int i = 0; i < 30; ++i) {
    pc::headless::Session session;
    allocateBackBuffer();
    setGraphicsMode();
    loadPaletteToDac(kEditorPaletteFile);
    // On the exit box, the left button going down after the first frame.
    pc::headless::setMouse(2 * 313, 4, 0);
    pc::headless::ScriptEvent press;
    press.kind = pc::headless::ScriptEvent::Mouse;
    press.timeMs = 1;
    press.mouseX = 2 * 313;
    press.mouseY = 4;
    press.mouseButtons = 1;
    pc::headless::addEvents({press});
    EditState state = LevelChecked;
    const double start = cpuMs();
    const int code = pc::headless::exitCodeOf([&] { runGridEditor(level, state); });
    runs.push_back(cpuMs() - start);
    freeBackBuffer();
    if (code != -1) {
      std::fprintf(stderr, "the grid editor ended with %d (run it in the data directory)\n", code);
      return 1;
    }
  }
  std::sort(runs.begin(), runs.end());
  std::printf("opening the grid editor on level %d: median %.2f ms CPU, worst %.2f ms (%zu runs)\n",
              level, runs[runs.size() / 2], runs.back(), runs.size());
  return 0;
}
