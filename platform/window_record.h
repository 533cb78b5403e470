// Recorded window runs: the window's input handed to the machine only at points a
// headless replay reproduces, on a virtual clock, and written as a wormrun script
// as it happens; and the picture at the end of a window run, as wormrun takes it.
// Private to the window backend (and its tests).
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/backend.h"
#include "platform/pc.h"
#include "platform/script.h"

namespace pc::window {

// Where the window's host input goes: straight into the machine, or, while a run
// is recorded, to the recording's queue. hostKey is false when the keystroke was
// dropped (a full BIOS buffer).
bool hostKey(uint16_t keyWord);
void hostMouse(uint16_t x, uint16_t y, uint16_t buttons);

// A run recorded as a script. The program sees a virtual clock V counted as the
// headless backend counts it: a sleep to a deadline waits until the wall clock
// reaches it and then sets V to it; an idle poll sets V to
// max(floor(V) + 1, floor(wall)). Host input is queued and handed over only at
// those two points, stamped with a whole virtual time t that a replay reaches at
// the same point of the program: a sleep hands it over at t = floor(deadline) when
// that is past V before the sleep (else it waits for the next point), an idle poll
// waits for input and hands it over at its new V. At most one mouse state is
// handed over at a point, so that no press or release is lost between two polls.
// Closing the window hands over a quit, which ends the program there with exit
// code 0 (and ends the record with a quit line).
class Recording final : public backend::Backend {
 public:
  Recording() = default;
  ~Recording() override;
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  // Creates or truncates path and writes the seed line and a comment naming the
  // program; false, with why set, when it cannot.
  bool open(const std::string& path, uint32_t seed, const std::string& program, std::string& why);
  // The backend (the window) whose wall clock, waits, events and presentation the
  // recording runs on; from then on host input goes to the queue.
  void attach(backend::Backend& host);
  // Stops taking host input and closes the file.
  void finish();
  // A line could not be written (said on standard error when it happened).
  bool writeFailed() const { return writeFailed_; }

  double nowMs() override { return virtual_; }
  void sleepUntil(double deadlineMs) override;
  void pumpEvents() override;
  void pumpInput() override;
  void idle() override;
  uint32_t clockSeed() override { return seed_; }
  void modeChanged(uint8_t mode) override;

  // The queue's end (hostKey and hostMouse come here while attached).
  void queueKey(uint16_t keyWord);
  void queueMouse(uint16_t x, uint16_t y, uint16_t buttons);

 private:
  void noteClose();
  void handOver(double t);
  void writeLine(const std::string& line);
  void fail(const char* why);

  backend::Backend* host_ = nullptr;
  int fd_ = -1;
  std::string path_, program_;
  bool writeFailed_ = false;
  std::string failure_;
  uint32_t seed_ = 0;
  double virtual_ = 0;
  std::deque<headless::ScriptEvent> queue_;
  bool quitQueued_ = false;
};

// What a window run writes besides the program's own files: the record of its
// input (--record) and the picture at its end (--snap-at-exit).
class RunOutputs {
 public:
  // Opens the record when options ask for one, before any window shows; false
  // when it cannot be written, with the reason on standard error.
  bool prepare(const std::string& program, const WindowOptions& options, uint32_t seed);
  // Runs entry on host (the open window), recorded when asked, takes the snapshot
  // at the end however the program ended, and returns the exit code: the
  // program's, or 1 in place of 0 when the snapshot or the record could not be written.
  int run(backend::Backend& host, ProgramEntry entry);

 private:
  WindowOptions options_;
  bool recorded_ = false;
  Recording recording_;
};

}  // namespace pc::window
