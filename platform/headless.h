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

namespace pc::headless {

// One scripted event at a virtual time.
struct ScriptEvent {
  // Quit ends the program with exit code 0 at that time, as closing the window
  // does: the run ends at the wait where the program would see an event of then.
  enum Kind { Key, Mouse, Snap, Quit } kind = Key;
  uint64_t timeMs = 0;
  uint16_t keyWord = 0;  // Key: (scan << 8) | character, as the BIOS reports it
  uint16_t mouseX = 0, mouseY = 0, mouseButtons = 0;  // Mouse: the driver's state from then on
  std::string file;  // Snap: .png (picture through the colour table) or .raw (64000 + 768 bytes)
};

// The latest virtual time a script may name (about 35,700 years): well inside what
// a double holds exactly, so event times compare and add without rounding.
inline constexpr uint64_t kLatestEventMs = uint64_t{1} << 50;

// A script as read from its text: the events, and the seed its "seed N" line names.
struct Script {
  std::vector<ScriptEvent> events;
  bool hasSeed = false;
  uint32_t seed = 0;
};

// Parses a script: one event per line, "#" starts a comment, "TIME ACTION ..." with
// TIME in virtual ms or "+MS" after the previous line, never past kLatestEventMs.
// Actions: "key NAME", "mouse X Y BUTTONS", "snap FILE", "quit". A line "seed N"
// (0..4294967295) before every event gives the seed the run was recorded with.
// On a fault returns false and sets error to "line N: what is wrong" (a long token
// quoted there is cut short); script is then left as it was.
bool parseScript(const std::string& text, Script& script, std::string& error);
// The same, appending the events only (a seed line is read and not used).
bool parseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);

// The BIOS word of a key name as the script names it ("a", "Enter", "F1", "Alt+Up",
// "code:N" for character N, "scan:N" for scan code N with character 0, "word:N" for
// the word (scan << 8) | character itself); false when the name is unknown.
bool keyWordOf(const std::string& name, uint16_t& word);
// The name a script gives the BIOS word: the key's own name when it has one that
// keyWordOf reads back as the same word, else "scan:N", "code:N" or "word:N".
std::string keyNameOf(uint16_t word);
// The script line of an event at its time, without the newline ("1200 key Enter").
// Snap events keep their file name as given.
std::string scriptLineOf(const ScriptEvent& event);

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
// The one type both backends use, defined in pc.h.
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

// Snapshots of the current display through the current colour table.
bool writePng(const std::string& path);  // 320 x 200 RGB, components scaled (c << 2) | (c >> 4)
bool writeRaw(const std::string& path);  // 64000 display bytes then the 768 DAC bytes
bool writeSnapshot(const std::string& path);  // writeRaw for a .raw name, else writePng
// Whether path names a snapshot: it ends in .png or .raw, in either case.
bool isSnapshotName(const std::string& path);
// Snapshots ignore the mode: they show display memory through the DAC even in text mode.

}  // namespace pc::headless
