// The browser backend: the stand-in PC in a web page. It owns the wall clock
// (the page's performance clock), waits that go back to the browser's event loop
// until their deadline or the next input, the page's keys, game controllers and
// pointer as BIOS keystrokes and mouse driver state, the freeze of the Pause key
// (and of focus-pause), and the picture in the canvas.
//
// Waits: the program's stack is kept aside (Emscripten's Asyncify) while the
// page runs, so the tab spends nothing while the program waits. Every wake of the
// program costs the page a browser task and a rewind of that stack, so a delay is
// one timer, to the next whole millisecond past its deadline; only a timer that
// fired early leaves a rest below kFineWaitMs, which yields to the event loop
// until the deadline (a spin would cost a core at the programs' 70 waits a
// second). An idle program waits for its next input with no timer at all unless
// something falls due (a held-back presentation, a key repeat, the end of a short
// press). Presentation follows the window's rule: only when the picture changed,
// at most about 70 times a second, and never while the page is hidden.
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/padkeys.h"
#include "platform/pc.h"
#include "platform/pckeys.h"
#include "platform/pointer.h"
#include "platform/script.h"
#include "platform/settings.h"
#include "platform/shortpress.h"
#include "platform/web.h"
#include "platform/web_canvas.h"
#include "platform/web_imports.h"
#include "platform/window_record.h"

namespace pc::web {

namespace {

constexpr double kPresentIntervalMs = 1000.0 / 70.0;
// The least wait given to a timer rather than to yields.
constexpr double kFineWaitMs = 0.5;
// A wait of worm_web_wait that ends only with the page's next input.
constexpr double kUntilInput = -1.0;

bool pushToBios(uint16_t keyWord) { return window::hostKey(keyWord); }

class WebBackend final : public backend::Backend {
 public:
  WebBackend(bool hidePointer, const WindowOptions& options)
      : start_(emscripten_get_now()),
        hidePointer_(hidePointer),
        focusPause_(options.focusPause),
        picture_(options.scaling) {
    keys_.push = pushToBios;
    keys_.map = options.keyMap;
  }

  // The program's clock: the page's clock since the start, less the time the
  // program was frozen.
  double nowMs() override { return emscripten_get_now() - start_ - frozenMs_; }

  uint32_t clockSeed() override {
    return static_cast<uint32_t>(std::time(nullptr)) ^
           static_cast<uint32_t>(emscripten_get_now() * 1000.0);
  }

  void modeChanged(uint8_t /*mode*/) override {
    forceFull_ = true;
    worm_web_display_at(backend::displayBytes());
  }

  void pumpEvents() override { pump(true); }

  void pumpInput() override {
    if (worm_web_events_waiting() != 0 || keys_.heldWord != 0 || pressHeld()) {
      pump(false);
    }
  }

  void sleepUntil(double deadlineMs) override {
    for (;;) {
      const double now = nowMs();
      if (now >= deadlineMs) return;
      double wake = deadlineMs;
      if (presentHeld_) wake = std::min(wake, nextPresentMs_);
      if (wake - now >= kFineWaitMs) {
        // The browser's timers count whole milliseconds and may fire a fraction
        // early: the wait asks for the next whole one.
        const bool byPage = worm_web_wait(std::ceil(wake - now)) != 0;
        // The program drew nothing while it waited: a presentation is due only
        // when one was held back or the page changed (its size, its visibility).
        pump(byPage || presentHeld_);
      } else {
        worm_web_yield();
        if (presentHeld_ || nowMs() < deadlineMs) pump(presentHeld_);
      }
    }
  }

  void idle() override {
    const double now = nowMs();
    present(now);
    double wake = kUntilInput;
    auto dueAt = [&](double t) { wake = wake < 0 ? t : std::min(wake, t); };
    if (presentHeld_) dueAt(nextPresentMs_);
    if (keys_.heldWord != 0) dueAt(keys_.nextRepeatMs);
    for (int b = 0; b < 3; ++b)
      if (presses_.untilMs[b] > now) dueAt(presses_.untilMs[b]);
    if (wake < 0) {
      worm_web_wait(kUntilInput);
    } else if (wake > now) {
      worm_web_wait(wake - now);
    }
  }

 private:
  bool pressHeld() const {
    const double now = emscripten_get_now() - start_ - frozenMs_;
    for (double until : presses_.untilMs)
      if (until > now) return true;
    return false;
  }

  void pump(bool presentNow) {
    const double now = nowMs();
    int nums[kWebEventNumbers] = {};
    char text[40] = {};
    for (int kind; (kind = worm_web_next_event(nums, text, sizeof text)) != 0;) {
      switch (kind) {
        case 1: {
          const keys::KeyEvent e = keyEvent(text, nums[0], nums[1]);
          switch (keys_.keyDown(e, now)) {
            case keys::KeyAction::ToggleFullScreen: worm_web_toggle_fullscreen(); break;
            case keys::KeyAction::Pause: freeze(Until::NextKey); break;
            case keys::KeyAction::Nothing:
              if (nums[1] != 0) {
                const char typed[2] = {static_cast<char>(nums[1]), 0};
                keys_.text(typed, now);
              }
              break;
          }
          break;
        }
        case 2: keys_.keyUp(keyEvent(text, nums[0], 0), now); break;
        case 3: pointerAt(nums[0], nums[1]); break;
        case 4:
          buttonsSeen_ = true;
          presses_.pressed(nums[0], now);
          break;
        case 5:
          keys_.releaseAll();
          if (focusPause_) freeze(Until::Focus);
          break;
        default: break;
      }
    }
    if (worm_web_pads_connected() != 0 || pads_.any()) pollPads(now);
    keys_.settle(now);
    keys_.repeat(now);
    if (pointerKnown_ || buttonsSeen_) {
      uint16_t x = 0, y = 0, buttons = 0;
      backend::mouseState(x, y, buttons);
      if (pointerKnown_) {
        x = pointerX_;
        y = pointerY_;
      }
      auto held = static_cast<uint16_t>(worm_web_buttons() & 7);
      window::hostMouse(x, y, presses_.held(held, now));
    }
    if (presentNow) present(now);
  }

  static keys::KeyEvent keyEvent(const char* code, int modifiers, int typed) {
    keys::KeyEvent e;
    e.key = keys::keyOfCode(code);
    e.leftAlt = (modifiers & 1) != 0;
    e.ctrl = (modifiers & 2) != 0;
    e.shift = (modifiers & 4) != 0;
    e.repeat = (modifiers & 8) != 0;
    if (typed >= 'a' && typed <= 'z') e.letter = static_cast<char>(typed);
    if (typed >= 'A' && typed <= 'Z') e.letter = static_cast<char>(typed - 'A' + 'a');
    return e;
  }

  // The canvas is the picture rectangle.
  void pointerAt(int x, int y) {
    pointer::DriverPosition at;
    if (!pointer::driverPosition(x, y, {0, 0, picture_.width(), picture_.height()}, at)) return;
    pointerX_ = at.x;
    pointerY_ = at.y;
    pointerKnown_ = true;
    const bool hide = hidePointer_ && at.inside;
    if (hide != pointerHidden_) {
      pointerHidden_ = hide;
      worm_web_pointer_hidden(hide ? 1 : 0);
    }
  }

  // The page's game controllers of the standard layout, read as they are now;
  // true when a button of one went down since the last look. A controller the
  // page no longer has is unplugged.
  bool pollPads(double now) {
    bool pressed = false;
    for (int pad = 0; pad < kWebPads; ++pad) {
      int buttons = 0;
      double x = 0, y = 0;
      PadSeen& seen = padsSeen_[static_cast<size_t>(pad)];
      if (worm_web_pad(pad, &buttons, &x, &y) == 0) {
        pads_.unplugged(pad, now);
        seen = PadSeen{};
        continue;
      }
      if (!pads_.has(pad)) pads_.plugged(pad, now);
      const auto now_buttons = static_cast<uint32_t>(buttons);
      const uint32_t changed = now_buttons ^ seen.buttons;
      pressed = pressed || (now_buttons & ~seen.buttons) != 0;
      for (int b = 0; b < 32; ++b)
        if ((changed >> b) & 1U)
          pads_.button(pad, pads::standardButton(b), ((now_buttons >> b) & 1U) != 0, now);
      const int sx = pads::stickValueOf(x), sy = pads::stickValueOf(y);
      if (sx != seen.x) pads_.axis(pad, pads::Axis::LeftX, sx, now);
      if (sy != seen.y) pads_.axis(pad, pads::Axis::LeftY, sy, now);
      seen = PadSeen{now_buttons, sx, sy};
    }
    return pressed;
  }

  // What ends a freeze: the page having the keyboard again, or the next key.
  enum class Until { Focus, NextKey };

  // Holds the program where it is until the page has the keyboard again (focus
  // pause) or the next key or controller button comes, which the program does
  // not get (the Pause key, as the PC's BIOS held it). Its clock stands still
  // meanwhile, so a recorded run sees no time pass. The picture is kept up; the
  // pointer is followed, so a click made meanwhile is seen once the program runs.
  void freeze(Until until) {
    keys_.releaseAll();
    pads_.setQuiet(true);
    const double frozeAt = emscripten_get_now();
    const double programNow = nowMs();
    bool frozen = true;
    while (frozen) {
      // A controller that moves is input too: the page tells of it.
      worm_web_wait(kUntilInput);
      int nums[kWebEventNumbers] = {};
      char text[40] = {};
      for (int kind; frozen && (kind = worm_web_next_event(nums, text, sizeof text)) != 0;) {
        switch (kind) {
          case 1:
            // The key that ends a pause goes nowhere, its character with it; its
            // release finds nothing held.
            if (until == Until::NextKey && (nums[0] & 8) == 0 &&
                !keys::isModifier(keys::keyOfCode(text)))
              frozen = false;
            break;
          case 3: pointerAt(nums[0], nums[1]); break;
          case 4:
            // Held for its shortest press once the program runs again.
            buttonsSeen_ = true;
            presses_.pressed(nums[0], programNow);
            break;
          case 6:
            if (until == Until::Focus) frozen = false;
            break;
          default: break;
        }
      }
      if ((worm_web_pads_connected() != 0 || pads_.any()) && pollPads(programNow) &&
          until == Until::NextKey)
        frozen = false;
      // The program draws nothing while frozen: what is shown now is the page's own
      // change (its size, its visibility), at once and not held by the rate limit.
      nextPresentMs_ = programNow;
      present(programNow);
    }
    frozenMs_ += emscripten_get_now() - frozeAt;
    keys_.releaseAll();
    pads_.setQuiet(false);
  }

  void present(double now) {
    // A hidden page shows nothing; the page wakes the program when it is shown
    // again, and the picture is drawn then.
    if (worm_web_page_hidden() != 0) {
      presentHeld_ = false;
      return;
    }
    const bool black = backend::mode() != kModeGraphics;
    if (!forceFull_ && !picture_.changed(backend::displayBytes(), backend::dacTable(),
                                         backend::dacVersion(), black)) {
      presentHeld_ = false;
      return;
    }
    if (now < nextPresentMs_) {
      presentHeld_ = true;
      return;
    }
    presentHeld_ = false;
    picture_.show(backend::displayBytes(), backend::dacTable(), backend::dacVersion(), black,
                  forceFull_);
    forceFull_ = false;
    nextPresentMs_ = now + kPresentIntervalMs;
  }

  // A controller's buttons and stick as last read.
  struct PadSeen {
    uint32_t buttons = 0;
    int x = 0, y = 0;
  };

  double start_;
  double frozenMs_ = 0;
  bool hidePointer_;
  bool focusPause_;
  bool pointerHidden_ = false;
  CanvasPicture picture_;
  keys::KeyTranslator keys_;
  pads::PadKeys pads_{keys_};
  std::array<PadSeen, kWebPads> padsSeen_{};
  bool pointerKnown_ = false;
  uint16_t pointerX_ = 0, pointerY_ = 0;
  bool buttonsSeen_ = false;
  window::ShortPresses presses_;
  bool forceFull_ = true;
  bool presentHeld_ = false;
  double nextPresentMs_ = 0;
};

bool readWhole(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Runs the script at scriptPath headless, as wormrun does, and shows the picture it
// ends on (display memory through the colour table, whatever the mode).
int replay(ProgramEntry entry, const std::string& scriptPath, bool seedGiven, uint32_t seed) {
  std::string text, error;
  headless::Script script;
  if (!readWhole(scriptPath, text)) {
    std::fprintf(stderr, "replay: cannot read %s\n", scriptPath.c_str());
    return kUsageExit;
  }
  if (!headless::parseScript(text, script, error)) {
    std::fprintf(stderr, "replay: %s: %s\n", scriptPath.c_str(), error.c_str());
    return kUsageExit;
  }
  headless::Options options;
  options.script = script.events;
  options.seed = seedGiven ? seed : script.hasSeed ? script.seed : 1;
  // As wormrun: the limit counts from the last line of the script.
  if (!script.events.empty()) options.maxMs += script.events.back().timeMs;
  options.snapAtExit = "/tmp/replay-end.raw";
  const headless::Result result = headless::run(entry, options);
  std::string raw;
  if (!readWhole(options.snapAtExit, raw) || raw.size() != 64000 + 768) {
    std::fprintf(stderr, "replay: no picture at the end\n");
    return result.exitCode != 0 ? result.exitCode : 1;
  }
  CanvasPicture picture(WindowOptions::Scaling::Sharp);
  const auto* bytes = reinterpret_cast<const uint8_t*>(raw.data());
  picture.show(bytes, bytes + 64000, 1, false, true);
  std::printf("replay: exit %d at %.0f ms\n", result.exitCode, result.endMs);
  std::fflush(stdout);
  return result.exitCode;
}

}  // namespace

}  // namespace pc::web

namespace pc {

int webMain(int argc, const char* const* argv, const char* name, ProgramEntry entry,
            bool hidePointer) {
  std::string replayPath;
  WindowOptions options;
  bool seedGiven = false, scalingGiven = false;
  uint32_t seed = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    if (option == "--record") {
      options.recordPath = argv[i + 1];
    } else if (option == "--replay") {
      replayPath = argv[i + 1];
    } else if (option == "--snap-at-exit") {
      options.snapAtExit = argv[i + 1];
    } else if (option == "--seed") {
      seedGiven = true;
      seed = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
    } else if (option == "--scaling") {
      scalingGiven = true;
      if (std::string_view(argv[i + 1]) == "nearest")
        options.scaling = WindowOptions::Scaling::Nearest;
    }
  }
  // The player's settings, which the page puts where the desktop keeps them.
  // The window's size and full screen are the page's.
  std::vector<std::string> faults;
  const Settings settings = readSettings(settingsPath(), faults);
  for (const std::string& fault : faults) {
    std::fprintf(stderr, "%s: %s\n", name, fault.c_str());
    worm_web_settings_fault(fault.c_str());
  }
  if (!scalingGiven && settings.scaling) options.scaling = *settings.scaling;
  // A page is left for another often, for a moment: it freezes only when asked.
  options.focusPause = settings.focusPause.value_or(false);
  options.keyMap = settings.keys;
  // Emscripten's file system starts with a mask that takes every permission from
  // new files (so a level made once could not be saved again); a shell's usual.
  ::umask(022);
  int code = 0;
  if (!replayPath.empty()) {
    code = web::replay(entry, replayPath, seedGiven, seed);
  } else {
    web::WebBackend backend(hidePointer, options);
    window::RunOutputs outputs;
    code = outputs.prepare(name, options, backend.clockSeed()) ? outputs.run(backend, entry) : 1;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  worm_web_ended(code);
  return code;
}

}  // namespace pc
