// The window backend: the stand-in PC in an SDL2 window. It owns the wall clock
// and precise deadline sleeps, turns host keyboard and pointer events into BIOS
// keystrokes and mouse driver state, and shows the display memory through the
// colour table, letterboxed at 4:3 with sharp pixels.
//
// Presentation goes through the window surface (X11 shared memory on X), into
// which the picture is scaled here: on a machine without a GPU every OpenGL path
// runs on a software rasterizer and costs several times as much. A presentation
// happens only when the display memory or the colour table changed, at most
// about 70 times a second, covers only the changed rectangle, and never waits
// for the display's refresh.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/pc.h"
#include "platform/pointer.h"
#include "platform/shortpress.h"
#include "platform/window_keys.h"
#include "platform/window_pad.h"
#include "platform/window_present.h"
#include "platform/window_record.h"
#include "platform/window_scale.h"

namespace pc::window {

namespace {

inline constexpr int kWidth = kPictureWidth;
inline constexpr int kHeight = kPictureHeight;
inline constexpr int kDefaultWindowWidth = 960;
inline constexpr int kDefaultWindowHeight = 720;
inline constexpr double kPresentIntervalMs = 1000.0 / 70.0;
// A wait longer than kShortWaitMs is one wait on the X connection to its end,
// with a timeout to the nanosecond, so that the window is still answered at once;
// a shorter one is one sleep on the monotonic clock: a program that waits a few
// milliseconds per frame (the editor's 5 ms) then wakes once per frame, even
// while the pointer moves, and sees the host's events at its next poll.
inline constexpr double kShortWaitMs = 10.0;
// How long one idle poll yields, at most; any host event ends it at once, so
// this bounds only how late a program that polls and watches the clock looks again.
inline constexpr double kIdleMs = 10.0;
// Game controllers are read only by SDL's own pump; a pump at the start of a
// delay or a retrace read that finds the X connection quiet still asks SDL when
// it last did longer ago than this, or, with no controller plugged in (one
// plugged in is then noticed that much later), than kHotplugLookMs.
inline constexpr double kControllerLookMs = 20.0;
inline constexpr double kHotplugLookMs = 250.0;
// How long a frozen program's window waits for host events at a time.
inline constexpr double kFrozenWaitMs = 100.0;

double monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1.0e6;
}

// The part of the window the picture fills: the largest 4:3 rectangle, centred.
// Pixels are then 1.2 times as tall as wide, as 320 x 200 looks on a VGA monitor.
SDL_Rect pictureRect(int w, int h) {
  SDL_Rect r{0, 0, w, h};
  if (static_cast<int64_t>(w) * 3 > static_cast<int64_t>(h) * 4) {
    r.w = static_cast<int>(static_cast<int64_t>(h) * 4 / 3);
    r.x = (w - r.w) / 2;
  } else {
    r.h = static_cast<int>(static_cast<int64_t>(w) * 3 / 4);
    r.y = (h - r.h) / 2;
  }
  return r;
}

bool pushToBios(uint16_t keyWord) { return hostKey(keyWord); }

// The kernel's record for sched_setattr (there is no libc wrapper for it).
struct SchedAttr {
  uint32_t size = sizeof(SchedAttr);
  uint32_t policy = 0;  // SCHED_OTHER
  uint64_t flags = 0;
  int32_t nice = 0;
  uint32_t priority = 0;
  uint64_t runtime = 0;  // for SCHED_OTHER: the time slice the task asks for, ns
  uint64_t deadline = 0;
  uint64_t period = 0;
};

// A wake-up at a deadline lands late when every core is busy: the task that
// runs keeps the core until its time slice ends, some milliseconds. A task that
// asks for a short slice (the kernel heeds it since 6.12; older ones ignore it)
// is let in at once, and costs nothing while it sleeps. The priority stays the
// same: it gets no more of the processor than before, only sooner.
void askForShortSlices() {
  SchedAttr attr;
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, 0);
  if (errno != 0) return;
  attr.nice = nice;
  attr.runtime = 200000;  // 0.2 ms
  syscall(SYS_sched_setattr, 0, &attr, 0U);
}

// Whether a window manager runs on the X display: one that follows the common
// hints names its check window on the root window.
bool windowManagerRuns(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool named =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      type == XA_WINDOW && count == 1;
  if (data != nullptr) XFree(data);
  return named;
}

}  // namespace

class WindowBackend final : public backend::Backend {
 public:
  explicit WindowBackend(const WindowOptions& options) : options_(options) {}
  ~WindowBackend() override { close(); }

  bool open(const char* title, bool hidePointer, std::string& error) {
    start_ = monotonicMs();
    // Deadlines are met to a tenth of a millisecond only if the kernel does not
    // gather our wake-ups (its default slack is 50 us).
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    askForShortSlices();
    // The window surface without OpenGL underneath; Ctrl+C in a terminal stays a
    // signal; a click that focuses the editor's window is also a click.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Only drivers that show something to a player; SDL would otherwise fall back
    // to drawing off screen where there is no display. SDL_VIDEODRIVER still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland,KMSDRM");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      return false;
    }
    sdlStarted_ = true;
    const bool sized = options_.width > 0 && options_.height > 0;
    // A size below the picture's is raised to it, as the minimum size below would.
    const int width = sized ? std::max(options_.width, kWidth) : kDefaultWindowWidth;
    const int height = sized ? std::max(options_.height, kHeight) : kDefaultWindowHeight;
    // Hidden until it is known who makes full screen.
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                               height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
      error = SDL_GetError();
      close();
      return false;
    }
    SDL_SetWindowMinimumSize(window_, kWidth, kHeight);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
      xConnection_ = ConnectionNumber(info.info.x11.display);
      xDisplay_ = info.info.x11.display;
      xWindow_ = info.info.x11.window;
      windowManager_ = windowManagerRuns(xDisplay_);
    }
    // A window manager is asked before the window is shown, so it shows it in full
    // screen at once; without one the shown window is moved and sized.
    fullScreen_ = options_.fullScreen;
    if (fullScreen_ && windowManager_) applyFullScreen();
    SDL_ShowWindow(window_);
    if (fullScreen_ && !windowManager_) applyFullScreen();
    hidePointer_ = hidePointer;
    keys_.push = pushToBios;
    keys_.map = options_.keyMap;
    pads_.start(nowMs());
    SDL_StartTextInput();
    // The first frame: black until the program sets a mode and draws.
    if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
      SDL_UpdateWindowSurface(window_);
    }
    forceFull_ = true;
    return true;
  }

  void close() {
    pads_.stop(nowMs());
    if (scratch_ != nullptr) SDL_FreeSurface(scratch_);
    scratch_ = nullptr;
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    xDisplay_ = nullptr;
    if (sdlStarted_) SDL_Quit();
    sdlStarted_ = false;
  }

  // The program's clock: the monotonic clock since the start, less the time the
  // program was frozen.
  double nowMs() override { return monotonicMs() - start_ - frozenMs_; }

  uint32_t clockSeed() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<uint32_t>(ts.tv_sec) ^ static_cast<uint32_t>(ts.tv_nsec);
  }

  void modeChanged(uint8_t /*mode*/) override { forceFull_ = true; }

  bool endRequested() override { return closed_; }

  // At the start of every delay and at every retrace read: events in and the
  // picture out. SDL is asked only when the host may have sent something, or for
  // the controllers now and then.
  void pumpEvents() override {
    const double look = pads_.any() ? kControllerLookMs : kHotplugLookMs;
    if (hostEventsMayWait() || nowMs() - pumpedMs_ >= look) {
      pump();
    } else {
      afterEvents(true);
    }
  }

  // Input polls come many times a tick (a key test, the mouse, each read); they
  // only ask SDL when the host may have sent something since its queue was last
  // drained, which on X is a cheap look at the connection.
  void pumpInput() override {
    if (hostEventsMayWait()) {
      pump(false);
    } else {
      afterEvents(false);
    }
  }

  // The common layer pumps (and so presents) just before every sleep. After a
  // sleep to the deadline nothing new is drawn yet: events wait for the program's
  // next poll, and only a presentation held back by the rate limit is made now.
  void sleepUntil(double deadlineMs) override {
    for (;;) {
      if (closed_) throw ProgramEnd(0, "");
      const double now = nowMs();
      if (now >= deadlineMs) return;
      // A change held back by the rate limit is shown when the limit allows.
      double wake = deadlineMs;
      if (presentHeld_) wake = std::min(wake, nextPresentMs_);
      if (wake - now > kShortWaitMs) {
        if (waitForEventUntil(wake)) {
          pump();
          continue;
        }
      } else {
        preciseSleepTo(wake);
      }
      if (presentHeld_) pumpEvents();
    }
  }

  // The common layer has just pumped: wait for the next host event, a held-back
  // presentation or a key repeat, whichever comes first.
  void idle() override {
    if (closed_) return;
    double now = nowMs();
    present(now);
    double wake = now + kIdleMs;
    if (presentHeld_) wake = std::min(wake, nextPresentMs_);
    if (keys_.heldWord != 0) wake = std::min(wake, keys_.nextRepeatMs);
    if (wake - now >= 1.0) {
      if (waitForEventUntil(wake)) pump(false);
    } else if (wake > now) {
      preciseSleepTo(wake);
    }
  }

 private:
  // Waits until wakeMs or for host events; false when none came by then, true
  // when the caller should pump them. On X the wait is on the X connection
  // itself, one ppoll whose timeout ends it at wakeMs as exactly as a sleep on
  // the clock would: SDL's own wait sends itself a wake-up message through a
  // second connection, which can reach the window after it was destroyed at the
  // end and makes Xlib end the program with code 1.
  bool waitForEventUntil(double wakeMs) {
    if (xConnection_ < 0) {
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, std::max(1, static_cast<int>(wakeMs - nowMs()))) != 0) handle(e);
      return true;
    }
    if (hostEventsMayWait()) return true;
    XFlush(xDisplay_);
    const double left = wakeMs - nowMs();
    if (left <= 0) return false;
    timespec timeout{};
    timeout.tv_sec = static_cast<time_t>(left / 1000.0);
    timeout.tv_nsec =
        static_cast<long>((left - static_cast<double>(timeout.tv_sec) * 1000.0) * 1.0e6) + 1;
    if (timeout.tv_nsec >= 1000000000L) {
      timeout.tv_sec += 1;
      timeout.tv_nsec -= 1000000000L;
    }
    pollfd p{xConnection_, POLLIN, 0};
    if (::ppoll(&p, 1, &timeout, nullptr) != 0) return true;
    // The timeout ran from before the call, so it ends at wakeMs or later; this
    // only guards against rounding.
    preciseSleepTo(wakeMs);
    return false;
  }

  // Whether a pump could find anything: an event in SDL's queue, bytes on the X
  // connection (or its loss, which the pump then reports), or events that Xlib
  // may have read while SDL waited for a reply (a presentation syncs).
  bool hostEventsMayWait() {
    if (xConnection_ < 0 || xlibMayHoldEvents_) return true;
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return true;
    // Events Xlib has read already (an input method puts keys back there).
    if (XEventsQueued(xDisplay_, QueuedAlready) > 0) return true;
    pollfd p{xConnection_, POLLIN, 0};
    return ::poll(&p, 1, 0) != 0;
  }

  // An absolute sleep on the monotonic clock with the process's timer slack at
  // 1 us (set at open) wakes within a few hundredths of a millisecond of the
  // deadline, so nothing spins: a program that waits 200 times a second stays cheap.
  void preciseSleepTo(double wakeMs) {
    if (wakeMs <= nowMs()) return;
    const double abs = start_ + frozenMs_ + wakeMs;
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(abs / 1000.0);
    ts.tv_nsec = static_cast<long>((abs - static_cast<double>(ts.tv_sec) * 1000.0) * 1.0e6);
    if (ts.tv_nsec >= 1000000000L) {
      ts.tv_sec += 1;
      ts.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
    // The clock in nowMs and CLOCK_MONOTONIC are the same; guard against rounding.
    while (nowMs() < wakeMs) {
    }
  }

  void handle(const SDL_Event& e) {
    const double now = nowMs();
    switch (e.type) {
      case SDL_QUIT: closed_ = true; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED: forceFull_ = true; break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            keys_.releaseAll();
            if (options_.focusPause) freeze(Until::Focus);
            break;
          case SDL_WINDOWEVENT_LEAVE: showPointer(true); break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
        switch (keys_.keyDown(e.key, now)) {
          case KeyAction::ToggleFullScreen: toggleFullScreen(); break;
          case KeyAction::Pause: freeze(Until::NextKey); break;
          case KeyAction::Nothing: break;
        }
        break;
      case SDL_KEYUP: keys_.keyUp(e.key, now); break;
      case SDL_TEXTINPUT: keys_.text(e.text.text, now); break;
      case SDL_MOUSEMOTION: pointerAt(e.motion.x, e.motion.y); break;
      case SDL_MOUSEBUTTONDOWN:
        pointerAt(e.button.x, e.button.y);
        pressedAt(buttonBit(e.button.button), now);
        break;
      case SDL_MOUSEBUTTONUP: pointerAt(e.button.x, e.button.y); break;
      default: pads_.handle(e, now); break;
    }
  }

  // What ends a freeze: the window having the keyboard again, or the next key.
  enum class Until { Focus, NextKey };

  // Holds the program where it is, in the platform call it made, until the
  // window has the keyboard again (focus pause) or the next key or controller
  // button comes, which the program does not get (the Pause key, as the PC's BIOS
  // held it), or the window is closed. Its clock stands still meanwhile, so no
  // delay runs out and no tick passes while the player is away, and a recorded
  // run sees no time pass: the freeze lies below the recording. The picture is
  // kept up (an expose is drawn again at once); the pointer and the controllers
  // are followed as ever, so a click made meanwhile is seen once the program runs.
  void freeze(Until until) {
    keys_.releaseAll();
    pads_.setQuiet(true);
    const double frozeAt = monotonicMs();
    const double programNow = nowMs();
    bool frozen = true;
    while (frozen && !closed_) {
      if (!waitForEventUntil(nowMs() + kFrozenWaitMs)) continue;
      SDL_PumpEvents();
      xlibMayHoldEvents_ = false;
      SDL_Event e;
      while (frozen && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (e.type == SDL_QUIT) closed_ = true;
        if (e.type == SDL_WINDOWEVENT) {
          switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
              if (until == Until::Focus) frozen = false;
              break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED: forceFull_ = true; break;
            default: break;
          }
        } else if (e.type == SDL_KEYDOWN) {
          // The key that ends a pause goes nowhere; its text and its release
          // find nothing held.
          const bool key = e.key.repeat == 0 && !keys::isModifier(keyOf(e.key.keysym.scancode));
          if (until == Until::NextKey && key) frozen = false;
        } else if (e.type == SDL_MOUSEMOTION) {
          pointerAt(e.motion.x, e.motion.y);
        } else if (e.type == SDL_MOUSEBUTTONDOWN) {
          // Held for its shortest press once the program runs again.
          pointerAt(e.button.x, e.button.y);
          pressedAt(buttonBit(e.button.button), programNow);
        } else if (e.type == SDL_MOUSEBUTTONUP) {
          pointerAt(e.button.x, e.button.y);
        } else {
          // A controller's button ends a pause as a key does, and types nothing:
          // the controllers are quiet until the freeze ends.
          pads_.handle(e, programNow);
          if (until == Until::NextKey && e.type == SDL_CONTROLLERBUTTONDOWN) frozen = false;
        }
        if (closed_) frozen = false;
      }
      // The program draws nothing while frozen: what is shown now is the window's
      // own change (an expose, a new size), at once and not held by the rate limit.
      nextPresentMs_ = programNow;
      present(programNow);
    }
    frozenMs_ += monotonicMs() - frozeAt;
    keys_.releaseAll();
    pads_.setQuiet(false);
  }

  void pressedAt(uint16_t bit, double now) {
    buttonsSeen_ = true;
    presses_.pressed(bit, now);
  }

  static uint16_t buttonBit(uint8_t sdlButton) {
    switch (sdlButton) {
      case SDL_BUTTON_LEFT: return 1;
      case SDL_BUTTON_RIGHT: return 2;
      case SDL_BUTTON_MIDDLE: return 4;
      default: return 0;
    }
  }

  void pointerAt(int x, int y) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const SDL_Rect r = pictureRect(w, h);
    pointer::DriverPosition at;
    if (!pointer::driverPosition(x, y, {r.x, r.y, r.w, r.h}, at)) return;
    pointerX_ = at.x;
    pointerY_ = at.y;
    pointerKnown_ = true;
    showPointer(!(hidePointer_ && at.inside));
  }

  void showPointer(bool show) {
    if (show == pointerShown_) return;
    xlibMayHoldEvents_ = true;
    pointerShown_ = show;
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  }

  void pump(bool presentNow = true) {
    SDL_Event e;
    SDL_PumpEvents();
    pumpedMs_ = nowMs();
    xlibMayHoldEvents_ = false;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(e);
    afterEvents(presentNow);
  }

  void afterEvents(bool presentNow) {
    const double now = nowMs();
    keys_.settle(now);
    keys_.repeat(now);
    if (pointerKnown_ || buttonsSeen_) {
      uint16_t x = 0, y = 0, buttons = 0;
      backend::mouseState(x, y, buttons);
      if (pointerKnown_) {
        x = pointerX_;
        y = pointerY_;
      }
      const uint32_t held = SDL_GetMouseState(nullptr, nullptr);
      uint16_t buttonsNow = 0;
      if (held & SDL_BUTTON_LMASK) buttonsNow |= 1;
      if (held & SDL_BUTTON_RMASK) buttonsNow |= 2;
      if (held & SDL_BUTTON_MMASK) buttonsNow |= 4;
      hostMouse(x, y, presses_.held(buttonsNow, now));
    }
    if (presentNow) present(now);
  }

  void toggleFullScreen() {
    xlibMayHoldEvents_ = true;
    fullScreen_ = !fullScreen_;
    applyFullScreen();
    forceFull_ = true;
  }

  // Full screen is the window manager's to give: SDL asks it, and the window
  // takes the size it is given. On X with no window manager nobody answers, and
  // SDL would draw for the screen's size into a window of the old one, showing a
  // corner of the picture; the window then does the manager's part itself,
  // covering the screen and getting its place and size back when full screen ends.
  void applyFullScreen() {
    const bool byHand = xDisplay_ != nullptr && !windowManager_;
    if (byHand && fullScreen_) {
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    }
    SDL_SetWindowFullscreen(window_, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!byHand) return;
    SDL_Rect to = windowed_;
    if (fullScreen_ &&
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &to) != 0)
      return;
    if (to.w <= 0 || to.h <= 0) return;
    XMoveResizeWindow(xDisplay_, xWindow_, to.x, to.y, static_cast<unsigned>(to.w),
                      static_cast<unsigned>(to.h));
    XFlush(xDisplay_);
  }

  // Where the picture is drawn: the window surface, or for an unusual visual a
  // 32-bit copy of it (a byte a colour) that SDL converts; false when there is
  // nothing to draw into (a minimised or empty window).
  bool target(SDL_Surface*& surface, SDL_Surface*& target, SDL_Rect& pic) {
    surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return false;
    target = surface;
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel != 4 || !byteChannels(f->Rmask, f->Gmask, f->Bmask)) {
      if (scratch_ == nullptr || scratch_->w != surface->w || scratch_->h != surface->h) {
        if (scratch_ != nullptr) SDL_FreeSurface(scratch_);
        scratch_ =
            SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
        if (scratch_ == nullptr) return false;
        forceFull_ = true;
      }
      target = scratch_;
    }
    pic = pictureRect(target->w, target->h);
    return pic.w > 0 && pic.h > 0;
  }

  // The colour table in the target's pixel format, made anew when the DAC, the
  // mode or the format changed, each component widened as the snapshots widen
  // it. Outside mode 13h the screen is black.
  void mapColours(const SDL_PixelFormat* format) {
    const uint64_t version = backend::dacVersion();
    if (version == coloursVersion_ && format->format == coloursFormat_) return;
    const uint8_t* dac = backend::dacTable();
    const bool graphics = backend::mode() == kModeGraphics;
    for (int i = 0; i < 256; ++i) {
      auto widen = [&](int c) {
        return graphics ? pc::widenDacComponent(dac[i * 3 + c]) : uint8_t{0};
      };
      colours_[i] = SDL_MapRGB(format, widen(0), widen(1), widen(2));
    }
    coloursVersion_ = version;
    coloursFormat_ = format->format;
  }

  void present(double now) {
    SDL_Surface* surface = nullptr;
    SDL_Surface* into = nullptr;
    SDL_Rect pic{};
    // Most polls find the picture as it was drawn last.
    if (!forceFull_ && backend::dacVersion() == drawnDacVersion_ &&
        std::memcmp(backend::displayBytes(), drawnPicture_.data(), drawnPicture_.size()) == 0) {
      presentHeld_ = false;
      return;
    }
    if (!target(surface, into, pic)) {
      // Try again later, not at every poll.
      nextPresentMs_ = now + kPresentIntervalMs;
      presentHeld_ = false;
      return;
    }
    const uint8_t* src = backend::displayBytes();
    mapColours(into->format);
    if (forceFull_) presenter_.invalidate();
    if (!presenter_.plan(src, colours_)) {
      presentHeld_ = false;
      return;
    }
    if (now < nextPresentMs_) {
      presentHeld_ = true;
      return;
    }
    presentHeld_ = false;
    xlibMayHoldEvents_ = true;
    draw(surface, into, pic, src);
    forceFull_ = false;
    nextPresentMs_ = now + kPresentIntervalMs;
  }

  // Draws the presenter's plan into the target and sends what changed to the window.
  void draw(SDL_Surface* surface, SDL_Surface* into, const SDL_Rect& pic, const uint8_t* src) {
    const bool bars = forceFull_;
    if (bars) {
      // Bars around the picture (after a resize or an expose).
      const uint32_t black = SDL_MapRGB(into->format, 0, 0, 0);
      SDL_Rect around[4] = {{0, 0, into->w, pic.y},
                            {0, pic.y + pic.h, into->w, into->h - pic.y - pic.h},
                            {0, pic.y, pic.x, pic.h},
                            {pic.x + pic.w, pic.y, into->w - pic.x - pic.w, pic.h}};
      for (const SDL_Rect& b : around)
        if (b.w > 0 && b.h > 0) SDL_FillRect(into, &b, black);
    }
    scaler_.configure(pic.w, pic.h, options_.scaling);
    if (SDL_MUSTLOCK(into)) SDL_LockSurface(into);
    auto* first =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(into->pixels) +
                                    static_cast<size_t>(pic.y) * static_cast<size_t>(into->pitch)) +
        pic.x;
    presenter_.draw(src, colours_, scaler_, first, static_cast<size_t>(into->pitch) / 4);
    if (SDL_MUSTLOCK(into)) SDL_UnlockSurface(into);
    std::memcpy(drawnPicture_.data(), src, drawnPicture_.size());
    drawnDacVersion_ = backend::dacVersion();

    changed_.clear();
    for (const ScaledRect& d : presenter_.drawn())
      changed_.push_back(SDL_Rect{pic.x + d.x, pic.y + d.y, d.w, d.h});
    if (into != surface) {
      if (bars) {
        SDL_BlitSurface(into, nullptr, surface, nullptr);
      } else {
        for (SDL_Rect r : changed_) {
          SDL_Rect to = r;
          SDL_BlitSurface(into, &r, surface, &to);
        }
      }
    }
    if (bars) {
      SDL_UpdateWindowSurface(window_);
    } else if (!changed_.empty()) {
      SDL_UpdateWindowSurfaceRects(window_, changed_.data(), static_cast<int>(changed_.size()));
    }
  }

  const WindowOptions options_;
  SDL_Window* window_ = nullptr;
  int xConnection_ = -1;
  bool xlibMayHoldEvents_ = true;
  double pumpedMs_ = 0;  // when SDL's pump last ran
  SDL_Surface* scratch_ = nullptr;
  bool sdlStarted_ = false;
  double start_ = 0;
  double frozenMs_ = 0;  // how long the program has been frozen, in all
  bool closed_ = false;
  bool fullScreen_ = false;
  Display* xDisplay_ = nullptr;  // on X: the window's connection, its window and
  ::Window xWindow_ = 0;         // whether a window manager runs there
  bool windowManager_ = true;
  SDL_Rect windowed_{};  // with no window manager: the window's place before full screen
  bool hidePointer_ = false;
  bool pointerShown_ = true;

  KeyTranslator keys_;
  PadKeys pads_{keys_};
  bool pointerKnown_ = false;
  uint16_t pointerX_ = 0, pointerY_ = 0;
  bool buttonsSeen_ = false;
  ShortPresses presses_;

  Presenter presenter_;
  Scaler scaler_;
  uint32_t colours_[256] = {};
  uint64_t coloursVersion_ = ~uint64_t{0};
  uint32_t coloursFormat_ = 0;
  // The display memory and the DAC's version at the last presentation.
  std::vector<uint8_t> drawnPicture_ = std::vector<uint8_t>(kWidth * kHeight, 0);
  uint64_t drawnDacVersion_ = ~uint64_t{0};
  std::vector<SDL_Rect> changed_;
  bool forceFull_ = true;
  bool presentHeld_ = false;
  double nextPresentMs_ = 0;
};

}  // namespace pc::window

namespace pc {

int runInWindow(const char* title, ProgramEntry entry, bool hidePointer) {
  return runInWindow(title, entry, hidePointer, WindowOptions{});
}

int runInWindow(const char* title, ProgramEntry entry, bool hidePointer,
                const WindowOptions& options) {
  window::WindowBackend backend(options);
  window::RunOutputs outputs;
  if (!outputs.prepare(title, options, backend.clockSeed())) return 1;
  std::string error;
  if (!backend.open(title, hidePointer, error)) {
    std::fprintf(stderr, "cannot open a window: %s\n", error.c_str());
    return 1;
  }
  const int exitCode = outputs.run(backend, entry);
  backend.close();
  return exitCode;
}

}  // namespace pc
