// A small program for the window tests: it runs on the window backend and
// either shows a known picture, records the keys it reads, or records the mouse
// driver's state, so that a test can look at the window and drive it from outside.
//
//   window_probe picture TITLE READY            bands of known colours; runs until closed
//   window_probe stripes TITLE READY            a colour a row (probe_pattern.h), sharp scaling
//   window_probe stripes-nearest TITLE READY    the same, nearest scaling
//   window_probe keys TITLE READY OUT           readKey's bytes, one a line, until Esc
//   window_probe keys-settings TITLE READY OUT  the same, with the player's settings file
//   window_probe clock TITLE READY OUT          "MS BYTE" for each byte readKey returns, MS
//                                               the program's clock, polling every 10 ms
//   window_probe clock-no-focus-pause ...       the same, going on without the keyboard
//   window_probe mouse TITLE READY OUT          "buttons x y" at every change, until a key
//   window_probe pad TITLE READY OUT            after a key, plugs in a test controller and
//                                               works it: "MS mark WHAT" before each step,
//                                               "MS key WORD" (hex) for each BIOS keystroke
//
// READY is created once the window shows the program's first picture.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/window_testing.h"
#include "platform/windowcli.h"
#include "tests/window/probe_pattern.h"

namespace {

std::string g_ready;
std::string g_out;

void setColour(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  pc::outPort(pc::kPortDacWriteIndex, index);
  pc::outPort(pc::kPortDacData, r);
  pc::outPort(pc::kPortDacData, g);
  pc::outPort(pc::kPortDacData, b);
}

// Four bands of 50 rows; the last is split at column 160 to show the horizontal scale.
void drawBands() {
  pc::biosSetMode(pc::kModeGraphics);
  setColour(1, 63, 0, 0);
  setColour(2, 0, 63, 0);
  setColour(3, 0, 0, 63);
  setColour(4, 21, 42, 10);
  setColour(5, 63, 63, 63);
  uint8_t* screen = pc::videoMemory();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      screen[y * 320 + x] = static_cast<uint8_t>(y < 150 ? 1 + y / 50 : (x < 160 ? 4 : 5));
}

void drawStripes() {
  pc::biosSetMode(pc::kModeGraphics);
  uint8_t* screen = pc::videoMemory();
  for (int y = 0; y < probe::kStripeRows; ++y) {
    const probe::Dac c = probe::stripeColour(y);
    setColour(static_cast<uint8_t>(y), c.r, c.g, c.b);
    for (int x = 0; x < 320; ++x) screen[y * 320 + x] = static_cast<uint8_t>(y);
  }
}

void signalReady() {
  // A delay presents what was drawn before the marker appears.
  pc::delayMs(30);
  if (FILE* f = std::fopen(g_ready.c_str(), "w")) std::fclose(f);
}

int pictureBody() {
  drawBands();
  signalReady();
  for (;;) pc::delayMs(30000);
}

int stripesBody() {
  drawStripes();
  signalReady();
  for (;;) pc::delayMs(30000);
}

namespace vpad = pc::window::testing;

int padBody() {
  drawBands();
  FILE* out = std::fopen(g_out.c_str(), "w");
  if (out == nullptr) return 2;
  signalReady();
  // The test gives the window the keyboard first: controllers are not heard without it.
  pc::biosReadKey();
  auto mark = [&](const char* what) {
    std::fprintf(out, "%.1f mark %s\n", pc::elapsedMs(), what);
    std::fflush(out);
  };
  // Reads keystrokes for ms, polling as a game's loop does.
  auto readFor = [&](double ms) {
    const double until = pc::elapsedMs() + ms;
    for (;;) {
      while (pc::biosKeyWaiting()) {
        const uint16_t word = pc::biosReadKey();
        std::fprintf(out, "%.1f key %04x\n", pc::elapsedMs(), word);
      }
      std::fflush(out);
      if (pc::elapsedMs() >= until) break;
      pc::delayMs(2);
    }
  };
  const int pad = vpad::attachPad();
  if (pad < 0) {
    mark("no-controller");
    std::fclose(out);
    return 3;
  }
  readFor(200);
  mark("right-down");
  vpad::setPadButton(pad, vpad::PadButton::DpadRight, true);
  readFor(1300);
  mark("right-up");
  vpad::setPadButton(pad, vpad::PadButton::DpadRight, false);
  readFor(400);
  mark("stick-left");
  vpad::setPadAxis(pad, vpad::PadAxis::LeftX, -20000);
  readFor(300);
  mark("stick-centre");
  vpad::setPadAxis(pad, vpad::PadAxis::LeftX, 0);
  readFor(200);
  const struct {
    const char* name;
    vpad::PadButton button;
  } buttons[] = {{"A", vpad::PadButton::A},
                 {"B", vpad::PadButton::B},
                 {"X", vpad::PadButton::X},
                 {"Start", vpad::PadButton::Start},
                 {"Back", vpad::PadButton::Back}};
  for (const auto& b : buttons) {
    mark(b.name);
    vpad::setPadButton(pad, b.button, true);
    readFor(50);
    vpad::setPadButton(pad, b.button, false);
    readFor(100);
  }
  mark("up-down");
  vpad::setPadButton(pad, vpad::PadButton::DpadUp, true);
  readFor(800);
  mark("unplug");
  vpad::detachPad(pad);
  readFor(800);
  mark("end");
  std::fclose(out);
  return 0;
}

int keysBody() {
  drawBands();
  FILE* out = std::fopen(g_out.c_str(), "w");
  if (out == nullptr) return 2;
  signalReady();
  bool scanNext = false;
  for (;;) {
    while (!pc::keyPressed()) {
    }
    const uint8_t c = pc::readKey();
    std::fprintf(out, "%u\n", c);
    std::fflush(out);
    if (c == 27 && !scanNext) break;
    scanNext = !scanNext && c == 0;
  }
  std::fclose(out);
  return 0;
}

int clockBody() {
  drawBands();
  FILE* out = std::fopen(g_out.c_str(), "w");
  if (out == nullptr) return 2;
  signalReady();
  for (;;) {
    while (!pc::keyPressed()) pc::delayMs(10);
    const uint8_t c = pc::readKey();
    std::fprintf(out, "%.1f %u\n", pc::elapsedMs(), c);
    std::fflush(out);
    if (c == 27) break;
  }
  std::fclose(out);
  return 0;
}

int mouseBody() {
  drawBands();
  FILE* out = std::fopen(g_out.c_str(), "w");
  if (out == nullptr) return 2;
  pc::mouseReset();
  signalReady();
  uint16_t lastB = 0xFFFF, lastX = 0xFFFF, lastY = 0xFFFF;
  while (!pc::keyPressed()) {
    uint16_t b = 0, x = 0, y = 0;
    pc::mouseGetState(b, x, y);
    if (b != lastB || x != lastX || y != lastY) {
      std::fprintf(out, "%u %u %u\n", b, x, y);
      std::fflush(out);
      lastB = b;
      lastX = x;
      lastY = y;
    }
  }
  pc::readKey();
  std::fclose(out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: window_probe picture|stripes|stripes-nearest|keys|mouse|pad TITLE READY "
                 "[OUT]\n");
    return 64;
  }
  const std::string mode = argv[1];
  g_ready = argv[3];
  if (argc > 4) g_out = argv[4];
  pc::ProgramEntry entry = mode == "picture"                                ? pictureBody
                           : mode == "stripes" || mode == "stripes-nearest" ? stripesBody
                           : mode == "keys" || mode == "keys-settings"      ? keysBody
                           : mode.starts_with("clock")                      ? clockBody
                           : mode == "mouse"                                ? mouseBody
                           : mode == "pad"                                  ? padBody
                                                                            : nullptr;
  const bool needsOut = mode != "picture" && !mode.starts_with("stripes");
  if (entry == nullptr || (needsOut && g_out.empty())) {
    std::fprintf(stderr, "window_probe: unknown mode or missing output file\n");
    return 64;
  }
  pc::WindowOptions options;
  if (mode == "stripes-nearest") options.scaling = pc::WindowOptions::Scaling::Nearest;
  if (mode == "clock-no-focus-pause") options.focusPause = false;
  if (mode == "keys-settings") {
    std::vector<std::string> faults;
    const char* noArguments[] = {"window_probe"};
    options = pc::withSettings(pc::parseWindowCommand(1, noArguments),
                               pc::readSettings(pc::settingsPath(), faults));
    for (const std::string& fault : faults) std::fprintf(stderr, "%s\n", fault.c_str());
  }
  return pc::runInWindow(argv[2], entry, mode == "mouse", options);
}
