// The headless backend: a virtual clock, scripted keyboard and mouse, snapshots on
// the way (the script language is script.cpp, the snapshot writers snapshot.cpp).
#include "platform/headless.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "platform/backend.h"
#include "platform/machine.h"

namespace pc::headless {

namespace {

// Plays a time-ordered script to a program in place of a user and a real clock. Nothing here
// really sleeps: when the program waits or idles, the clock jumps forward and the events that fall
// due are delivered on the way. The run's end is an exception that unwinds through the program to
// run or exitCodeOf. Both run and Session install a backend before the program uses it and
// uninstall it before it is destroyed; the free functions at the end act on whichever backend is
// installed.
class HeadlessBackend : public backend::Backend {
 public:
  explicit HeadlessBackend(const Options& options)
      : seed_(options.seed),
        maxMs_(static_cast<double>(options.maxMs)),
        eachPrefix_(options.snapEachPresentation) {
    addEvents(options.script);
  }

  // The program's clock: the script's, less the time the program sat paused.
  double nowMs() override { return now_ - pausedMs_; }

  // The deadline is on the program's clock; on the script's it lies later by the
  // pauses, which can grow on the way.
  void sleepUntil(double deadline) override {
    // The wake-up time is worked out again on each turn because delivering an event may lengthen
    // pausedMs_. With a deadline of 100, a Pause key at 40 and a keystroke at 70, pausedMs_
    // becomes 30, so the sleep runs to 130 on the script's clock and the program still sees 100.
    while (next_ < events_.size() &&
           static_cast<double>(events_[next_].timeMs) <= deadline + pausedMs_ &&
           static_cast<double>(events_[next_].timeMs) <= maxMs_) {
      now_ = std::max(now_, static_cast<double>(events_[next_].timeMs));
      deliverDue();
    }
    // Events up to and including maxMs_ have been delivered by now, and a deadline exactly on the
    // limit still returns normally.
    if (deadline + pausedMs_ > maxMs_) {
      now_ = std::max(now_, maxMs_);
      deliverDue();
      end("virtual time limit reached");
    }
    now_ = std::max(now_, deadline + pausedMs_);
    deliverDue();
  }

  void pumpEvents() override {
    deliverDue();
    if (!eachPrefix_.empty()) presentIfChanged();
  }

  // Jumps straight to the next event, however far off. end() does not return, so the index below
  // is always in range.
  void idle() override {
    if (next_ >= events_.size()) end("waiting for input with no script left");
    double t = static_cast<double>(events_[next_].timeMs);
    if (t > maxMs_) {
      now_ = std::max(now_, maxMs_);
      end("virtual time limit reached");
    }
    now_ = std::max(now_, t);
    deliverDue();
  }

  uint32_t clockSeed() override { return seed_; }

  unsigned failedSnapshots() const { return failedSnapshots_; }

  // Drops the delivered events and merges the rest with the new ones. The sort is stable, so at
  // equal times events already waiting come before added ones. An event timed before now_ is
  // simply due at the next delivery; the clock does not run backwards for it.
  void addEvents(const std::vector<ScriptEvent>& more) {
    std::vector<ScriptEvent> pending(events_.begin() + static_cast<std::ptrdiff_t>(next_),
                                     events_.end());
    pending.insert(pending.end(), more.begin(), more.end());
    std::stable_sort(
        pending.begin(), pending.end(),
        [](const ScriptEvent& a, const ScriptEvent& b) { return a.timeMs < b.timeMs; });
    events_ = std::move(pending);
    next_ = 0;
  }

 private:
  [[noreturn]] void end(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::fflush(stderr);
    throw ProgramEnd(124, why);
  }

  // next_ moves on before the event is delivered, so one that throws is not delivered again. The
  // loop tests now_ afresh each time, since sitting out a pause advances it.
  void deliverDue() {
    while (next_ < events_.size() && static_cast<double>(events_[next_].timeMs) <= now_) {
      deliver(events_[next_++]);
      if (backend::keyboardPaused()) sitOutPause();
    }
  }

  // The Pause key holds the program: the script runs on to its next keystroke,
  // which ends the pause and is dropped, delivering what comes before it (the
  // mouse, snapshots), while the program's clock stands still.
  void sitOutPause() {
    const double pausedAt = now_;
    while (backend::keyboardPaused()) {
      if (next_ >= events_.size()) end("paused with no script left");
      const double t = static_cast<double>(events_[next_].timeMs);
      if (t > maxMs_) {
        now_ = std::max(now_, maxMs_);
        end("virtual time limit reached");
      }
      now_ = std::max(now_, t);
      deliver(events_[next_++]);
    }
    pausedMs_ += now_ - pausedAt;
  }

  // A snapshot that cannot be written is reported and counted, but the run goes on. Quit ends the
  // program with code 0 by throwing, as end() does with 124.
  void deliver(const ScriptEvent& ev) {
    switch (ev.kind) {
      case ScriptEvent::Key: backend::pushKey(ev.keyWord); break;
      case ScriptEvent::Mouse: backend::setMouseState(ev.mouseX, ev.mouseY, ev.mouseButtons); break;
      case ScriptEvent::Snap:
        if (std::string why; !writeSnapshot(ev.file, &why)) {
          std::fprintf(stderr, "snap: cannot write %s: %s\n", ev.file.c_str(), why.c_str());
          ++failedSnapshots_;
        }
        break;
      case ScriptEvent::Quit: throw ProgramEnd(0, "");
    }
  }

  // The headless presentation: a numbered PNG when the picture changed.
  void presentIfChanged() {
    const uint8_t* video = backend::displayBytes();
    const uint8_t* table = backend::dacTable();
    // shown_ holds the 64000 display bytes followed by the 768 of the colour table. It starts
    // empty, so the first call always writes a picture, and the size test keeps memcmp from
    // reading an empty buffer.
    if (shown_.size() == 64768 && std::memcmp(shown_.data(), video, 64000) == 0 &&
        std::memcmp(shown_.data() + 64000, table, 768) == 0)
      return;
    shown_.assign(video, video + 64000);
    shown_.insert(shown_.end(), table, table + 768);
    char number[16];
    // Counted up before use, so numbering starts at 000001. A failed write uses up its number and
    // is not retried until the picture changes again.
    std::snprintf(number, sizeof number, "-%06u.png", ++presented_);
    const std::string name = eachPrefix_ + number;
    if (std::string why; !writePng(name, &why)) {
      std::fprintf(stderr, "snap: cannot write %s: %s\n", name.c_str(), why.c_str());
      ++failedSnapshots_;
    }
  }

  uint32_t seed_;
  double maxMs_;
  std::string eachPrefix_;
  std::vector<uint8_t> shown_;
  unsigned presented_ = 0;
  unsigned failedSnapshots_ = 0;
  double now_ = 0;       // the script's clock
  double pausedMs_ = 0;  // how long the program sat paused, in all
  std::vector<ScriptEvent> events_;
  // Index of the first undelivered event; from here on events_ is sorted by time.
  size_t next_ = 0;
};

// The cast is on a pointer so that another kind of backend gives null, and the error thrown can
// say what is wrong.
HeadlessBackend* currentHeadless() {
  auto* b = dynamic_cast<HeadlessBackend*>(&activeBackend());
  if (!b) throw std::logic_error("pc::headless: the current backend is not headless");
  return b;
}

std::unique_ptr<Options> g_sessionOptions;
// Set exactly while a Session lives, which is how a nested one is detected.
std::unique_ptr<HeadlessBackend> g_sessionBackend;

}  // namespace

// ---- Running -----------------------------------------------------------------------------

namespace {

// An empty path stays empty because it means "no snapshot". An empty base, from a failed
// currentDirectory, leaves the path relative.
std::string absoluteFrom(const std::string& base, const std::string& path) {
  if (path.empty() || path[0] == '/' || base.empty()) return path;
  return base + "/" + path;
}

// Doubles the buffer for as long as getcwd finds it too small; any other failure gives "".
std::string currentDirectory() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace

Result run(ProgramEntry entry, const Options& given) {
  Options options = given;
  Result result;
  std::string home;
  if (!options.directory.empty()) {
    // Both the directory to return to and the absolute snapshot names must be settled before
    // chdir, after which relative names would point elsewhere.
    home = currentDirectory();
    for (ScriptEvent& ev : options.script)
      if (ev.kind == ScriptEvent::Snap) ev.file = absoluteFrom(home, ev.file);
    options.snapAtExit = absoluteFrom(home, options.snapAtExit);
    options.snapEachPresentation = absoluteFrom(home, options.snapEachPresentation);
    if (::chdir(options.directory.c_str()) != 0) {
      // Nothing is installed yet, so this early return has nothing to undo.
      result.exitCode = 125;
      result.message =
          "cannot enter the directory " + options.directory + ": " + std::strerror(errno);
      std::fprintf(stderr, "%s\n", result.message.c_str());
      return result;
    }
  }
  HeadlessBackend backend(options);
  backend::install(backend);
  machine().heapLimit = options.heapLimit;
  try {
    result.exitCode = entry();
  } catch (const ProgramEnd& end) {
    result.exitCode = end.code;
    result.message = end.what();
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so this handler must stay ahead of the general one or
    // the code would be 125 instead of 203.
    result.exitCode = 203;
    result.message = "Runtime error 203 at the host's allocator";
    std::fprintf(stderr, "%s\n", result.message.c_str());
  } catch (const std::exception& e) {
    result.exitCode = 125;
    result.message = std::string("internal error: ") + e.what();
    std::fprintf(stderr, "%s\n", result.message.c_str());
  }
  result.endMs = backend.nowMs();
  result.failedSnapshots = backend.failedSnapshots();
  // Taken after every handled ending, and before uninstall, while the program's backend is still
  // in place.
  if (std::string why; !options.snapAtExit.empty() && !writeSnapshot(options.snapAtExit, &why)) {
    std::fprintf(stderr, "snap: cannot write %s: %s\n", options.snapAtExit.c_str(), why.c_str());
    ++result.failedSnapshots;
  }
  backend::uninstall();
  if (!home.empty() && ::chdir(home.c_str()) != 0)
    std::fprintf(stderr, "cannot return to the directory %s\n", home.c_str());
  return result;
}

Session::Session(const Options& options) {
  if (g_sessionBackend) throw std::logic_error("pc::headless::Session: sessions do not nest");
  g_sessionBackend = std::make_unique<HeadlessBackend>(options);
  backend::install(*g_sessionBackend);
  machine().heapLimit = options.heapLimit;
}

// Uninstalls first, so the installed backend is never one already destroyed.
Session::~Session() {
  backend::uninstall();
  g_sessionBackend.reset();
}

// Catches ProgramEnd alone; other exceptions reach the caller. A scripted Quit gives 0, distinct
// from the -1 of a plain return.
int exitCodeOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const ProgramEnd& end) {
    return end.code;
  }
  return -1;
}

void typeKey(uint16_t keyWord) { backend::pushKey(keyWord); }
void setMouse(uint16_t x, uint16_t y, uint16_t buttons) { backend::setMouseState(x, y, buttons); }
void addEvents(const std::vector<ScriptEvent>& events) { currentHeadless()->addEvents(events); }
const uint8_t* dac() { return backend::dacTable(); }
double nowMs() { return activeBackend().nowMs(); }
uint8_t currentMode() { return backend::mode(); }

}  // namespace pc::headless

namespace pc {

// Default options carry no script, so the first idle wait ends the program with code 124.
std::unique_ptr<backend::Backend> makeFallbackBackend() {
  return std::make_unique<headless::HeadlessBackend>(headless::Options{});
}

}  // namespace pc
