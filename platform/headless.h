// The headless backend: a virtual clock, scripted keyboard and mouse, and snapshots.
// Tests run a program's body (or single operations) in-process on it; wormrun is
// the same backend as a command.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/script.h"
#include "platform/snapshot.h"

namespace pc::headless {

struct Options {
  std::vector<ScriptEvent> script;
  uint32_t seed = 1;
  uint64_t maxMs = 600000;
  std::string snapAtExit;  // "" for none; .png or .raw
  // "" for none; else PREFIX: at every presentation, that is at every wait (delay,
  // retrace read, keyboard or mouse poll) where the display memory or the colour
  // table changed since the last one, the picture as PREFIX-000001.png, -000002, ...
  std::string snapEachPresentation;
  std::string directory;   // "" for the current directory
  uint32_t heapLimit = 0;  // bytes the heap may hold at once; 0: no limit but the host's
};

struct Result {
  int exitCode = 0;              // the program's, a run-time error number, or 124
  std::string message;           // the run-time error report or why the run was stopped
  double endMs = 0;              // virtual time at the end
  unsigned failedSnapshots = 0;  // snapshots (script, each presentation, at exit) not written
};

// Runs entry on the headless backend until it returns or ends, with
// options.directory (when not "") as the current directory meanwhile. Relative snap
// file names (script, snapAtExit, snapEachPresentation) are taken from the caller's
// current directory.
// The snapshot at exit is taken whichever way the program ended. When the
// directory cannot be entered, nothing runs and the exit code is 125.
Result run(ProgramEntry entry, const Options& options);

// For tests of single operations: while a Session lives, every platform call goes
// to a fresh headless machine (display memory zeroed, VGA default colour table,
// mode 3, empty keyboard, mouse at 320,100 without buttons, virtual clock at 0).
// Sessions do not nest. options.directory is not used (the caller's directory
// stays). Time and idling work as in run: the same kind of input poll (keyboard,
// or mouse with an unchanged state) finding nothing twice with no delay, retrace
// sleep or other time advance between is idling; it jumps the clock to the next
// scripted event, or throws ProgramEnd(124) when the script has nothing left. So a
// test asserting "no key" twice puts a delayMs between; biosReadKey/readKey on an
// empty buffer idle at once.
//
// The retrace bit (3DAh): frames of 1000/70.09 ms, the bit set for the first
// 0.7 ms of each (backend.h). A read sleeps to the bit's next edge when the two
// reads before it saw the same phase (frame, in retrace or not) with no other time
// advance since: so "while set; while clear" returns exactly at the start of the
// next retrace whether entered inside or outside one, also right after a single
// look or a "while set" loop of its own.
class Session {
 public:
  explicit Session(const Options& options = Options{});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
};

// Raised inside a Session (and caught by run) when the program ends: by a run-time
// error, by running out of script or virtual time. Tests of single operations catch it.
// The one type both backends use, defined in programend.h.
using ProgramEnd = pc::ProgramEnd;

// Runs fn inside the current session and returns the code it ended with, or -1 if it returned.
int exitCodeOf(const std::function<void()>& fn);

// State of the current session, for assertions.
void typeKey(uint16_t keyWord);  // put a keystroke into the BIOS buffer now
void setMouse(uint16_t x, uint16_t y, uint16_t buttons);
void addEvents(const std::vector<ScriptEvent>& events);  // schedule more script
const uint8_t* dac();  // 768 bytes, the colour table as the DAC holds it
double nowMs();        // virtual time
uint8_t currentMode();

}  // namespace pc::headless
