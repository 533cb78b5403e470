// Recorded window runs and the picture at the end of a window run.
#include "platform/window_record.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/hostfile.h"
#include "platform/snapshot.h"
#include "platform/version.h"

namespace pc::window {

namespace {

// The recording the window's input goes to, while one is attached.
Recording* g_recording = nullptr;

}  // namespace

bool hostKey(uint16_t keyWord) {
  if (g_recording != nullptr) {
    g_recording->queueKey(keyWord);
    return true;
  }
  return backend::pushKey(keyWord);
}

void hostMouse(uint16_t x, uint16_t y, uint16_t buttons) {
  if (g_recording != nullptr) {
    g_recording->queueMouse(x, y, buttons);
    return;
  }
  backend::setMouseState(x, y, buttons);
}

// ---- Recording ------------------------------------------------------------------------

Recording::~Recording() { finish(); }

bool Recording::open(const std::string& path, uint32_t seed, const std::string& program,
                     std::string& why) {
  // A pipe that nobody reads is refused rather than waited on.
  const int fd = hostfile::openLines(path);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  fd_ = fd;
  path_ = path;
  program_ = program;
  seed_ = seed;
  writeLine("seed " + std::to_string(seed));
  writeLine("# " + program + " (" + kProjectName + " " + kProjectVersion +
            "), recorded in its window; replay: wormrun " + program + " --script FILE");
  if (writeFailed_) {
    ::close(fd_);
    fd_ = -1;
    why = failure_;
    return false;
  }
  return true;
}

void Recording::attach(backend::Backend& host) {
  host_ = &host;
  g_recording = this;
}

void Recording::finish() {
  if (g_recording == this) g_recording = nullptr;
  if (fd_ < 0) return;
  // A record that may not have reached the disk is a record not written; a pipe
  // or a terminal cannot be synced and need not be.
  if (!hostfile::syncFile(fd_)) fail(std::strerror(errno));
  if (::close(fd_) != 0) fail(std::strerror(errno));
  fd_ = -1;
}

// Said once, when it happens; before the run open() hands the reason back instead.
void Recording::fail(const char* why) {
  if (!writeFailed_) {
    failure_ = why;
    if (host_ != nullptr)
      std::fprintf(stderr, "%s: cannot write the record %s: %s\n", program_.c_str(), path_.c_str(),
                   why);
  }
  writeFailed_ = true;
}

// Each line goes to the file whole as it happens: a run that is killed or crashes
// leaves every line handed over until then, and a line the host cuts short (a
// full disk, a passed file-size limit) is taken back, so no half line is left.
void Recording::writeLine(const std::string& line) {
  if (fd_ < 0 || writeFailed_) return;
  if (!hostfile::appendWhole(fd_, line + "\n")) fail(std::strerror(errno));
}

void Recording::queueKey(uint16_t keyWord) {
  if (quitQueued_) return;
  headless::ScriptEvent ev;
  ev.kind = headless::ScriptEvent::Key;
  ev.keyWord = keyWord;
  queue_.push_back(ev);
}

void Recording::queueMouse(uint16_t x, uint16_t y, uint16_t buttons) {
  if (quitQueued_) return;
  x = std::min<uint16_t>(x, 639);
  y = std::min<uint16_t>(y, 199);
  buttons &= 7;
  // The state the machine will have once the queue is handed over.
  uint16_t lx = 0, ly = 0, lb = 0;
  backend::mouseState(lx, ly, lb);
  auto last = std::find_if(queue_.rbegin(), queue_.rend(), [](const headless::ScriptEvent& e) {
    return e.kind == headless::ScriptEvent::Mouse;
  });
  if (last != queue_.rend()) {
    lx = last->mouseX;
    ly = last->mouseY;
    lb = last->mouseButtons;
  }
  if (x == lx && y == ly && buttons == lb) return;
  // Motion with the same buttons replaces motion not yet handed over: a poll only
  // ever sees the latest position.
  if (!queue_.empty() && queue_.back().kind == headless::ScriptEvent::Mouse &&
      queue_.back().mouseButtons == buttons) {
    queue_.back().mouseX = x;
    queue_.back().mouseY = y;
    return;
  }
  headless::ScriptEvent ev;
  ev.kind = headless::ScriptEvent::Mouse;
  ev.mouseX = x;
  ev.mouseY = y;
  ev.mouseButtons = buttons;
  queue_.push_back(ev);
}

void Recording::noteClose() {
  if (quitQueued_ || host_ == nullptr || !host_->endRequested()) return;
  headless::ScriptEvent ev;
  ev.kind = headless::ScriptEvent::Quit;
  queue_.push_back(ev);
  quitQueued_ = true;
}

// Hands the queue over at virtual time t, as the replay's script delivers its
// lines of time t: keys into the BIOS buffer (a full one drops them there as
// here), at most one mouse state, and a quit that ends the program.
void Recording::handOver(double t) {
  bool mouseGiven = false;
  while (!queue_.empty()) {
    headless::ScriptEvent ev = queue_.front();
    if (ev.kind == headless::ScriptEvent::Mouse && mouseGiven) break;
    queue_.pop_front();
    ev.timeMs = static_cast<uint64_t>(t);
    writeLine(headless::scriptLineOf(ev));
    switch (ev.kind) {
      case headless::ScriptEvent::Key: backend::pushKey(ev.keyWord); break;
      case headless::ScriptEvent::Mouse:
        backend::setMouseState(ev.mouseX, ev.mouseY, ev.mouseButtons);
        mouseGiven = true;
        break;
      case headless::ScriptEvent::Snap: break;
      case headless::ScriptEvent::Quit: throw ProgramEnd(0, "");
    }
  }
}

void Recording::sleepUntil(double deadlineMs) {
  if (deadlineMs <= virtual_) return;
  // The window's sleep ends early when the window is closed; the recording then
  // goes on without waiting until the quit is handed over.
  if (!host_->endRequested()) {
    try {
      host_->sleepUntil(deadlineMs);
    } catch (const ProgramEnd&) {
      if (!host_->endRequested()) throw;
    }
  }
  noteClose();
  const double before = virtual_;
  virtual_ = deadlineMs;
  const double t = std::floor(deadlineMs);
  if (t > before && !queue_.empty()) handOver(t);
}

void Recording::pumpEvents() { host_->pumpEvents(); }

void Recording::pumpInput() { host_->pumpInput(); }

// The replay's idle jumps to the next line of its script; so does this one, after
// waiting in real time for the input that line will be.
void Recording::idle() {
  for (;;) {
    noteClose();
    if (!queue_.empty()) break;
    host_->idle();
    host_->pumpEvents();
  }
  const double t = std::max(std::floor(virtual_) + 1.0, std::floor(host_->nowMs()));
  virtual_ = t;
  handOver(t);
}

void Recording::modeChanged(uint8_t mode) { host_->modeChanged(mode); }

// ---- RunOutputs -----------------------------------------------------------------------

bool RunOutputs::prepare(const std::string& program, const WindowOptions& options, uint32_t seed) {
  options_ = options;
  if (options.recordPath.empty()) return true;
  std::string why;
  if (!recording_.open(options.recordPath, seed, program, why)) {
    std::fprintf(stderr, "%s: cannot write the record %s: %s\n", program.c_str(),
                 options.recordPath.c_str(), why.c_str());
    return false;
  }
  recorded_ = true;
  return true;
}

int RunOutputs::run(backend::Backend& host, ProgramEntry entry) {
  bool snapFailed = false;
  auto atEnd = [&] {
    if (recorded_) recording_.finish();
    std::string why;
    if (!options_.snapAtExit.empty() && !headless::writeSnapshot(options_.snapAtExit, &why)) {
      std::fprintf(stderr, "snap: cannot write %s: %s\n", options_.snapAtExit.c_str(), why.c_str());
      snapFailed = true;
    }
  };
  backend::Outcome outcome;
  if (recorded_) {
    recording_.attach(host);
    outcome = backend::runOn(recording_, entry, atEnd);
  } else {
    outcome = backend::runOn(host, entry, atEnd);
  }
  recording_.finish();
  std::fflush(stderr);
  if (outcome.exitCode == 0 && (snapFailed || recording_.writeFailed())) return 1;
  return outcome.exitCode;
}

}  // namespace pc::window
