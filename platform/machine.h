// The state of the stand-in PC that the common layer keeps (machine.cpp, vga.cpp,
// keyboard.cpp, mouse.cpp, timing.cpp, heap.cpp, dosfiles.cpp), and the internal
// functions its parts and the headless backend (headless.cpp) share.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/backend.h"

namespace pc {

inline constexpr size_t kKeyBufferSize = 15;

// The display memory: one block for the whole process, so a pointer taken once
// (even during static initialisation) stays good across runs and Sessions; every
// fresh machine clears it.
uint8_t* displayMemory();

struct Machine {
  uint8_t* video = displayMemory();
  std::array<uint8_t, 768> dac{};
  uint8_t dacWriteIndex = 0, dacReadIndex = 0;
  uint8_t dacComponent = 0;
  bool dacReading = false;
  uint64_t dacVersion = 0;
  uint8_t mode = 0x03;

  std::deque<uint16_t> keys;  // the BIOS type-ahead buffer, at most 15
  int pendingScan = -1;       // readKey's second half of an extended key
  bool paused = false;        // the Pause key was pressed; the next keystroke ends it

  uint16_t mouseX = 320, mouseY = 100, mouseButtons = 0;
  uint16_t mouseHSens = 50, mouseVSens = 50, mouseThreshold = 50;
  uint16_t lastMouseX = 320, lastMouseY = 100, lastMouseButtons = 0;  // as function 3 last reported

  int emptyKeyPolls = 0;    // keyboard polls that found nothing since time last advanced
  int emptyMousePolls = 0;  // mouse polls that found no change since time last advanced

  bool retracePhaseValid = false;  // the phase the previous 3DAh read saw
  int64_t retraceFrame = 0;
  bool retraceIn = false;
  int retraceReads = 0;  // consecutive reads that saw that phase

  // The deadline of the last delay, while nothing but the program's own work has
  // happened since: the next delay then runs from it, so that work (drawing, a
  // presentation) between two delays does not lengthen the period they pace.
  bool delayChained = false;
  double lastDelayDeadline = 0;

  uint32_t heapLimit = 0;  // 0: only the host's limit
  uint64_t heapUsed = 0;
  std::map<uint8_t*, uint32_t> heapBlocks;
  std::set<std::string> tempFiles;  // temporary files of writes not yet closed
};

// The installed machine (a fallback headless one when none is installed), its
// fresh state and its release (machine.cpp).
Machine& machine();
backend::Backend& activeBackend();
void resetMachine(Machine& m);
void releaseMachine(Machine& m);
// The VGA's default colour table as mode 13h loads it (vga.cpp).
const std::array<uint8_t, 768>& defaultPalette();
// The backend for platform calls made outside any run or Session (headless.cpp).
std::unique_ptr<backend::Backend> makeFallbackBackend();

// The polls of the installed backend (machine.cpp): pump at every 3DAh read and
// delay, pumpInput at every keyboard or mouse poll; both end the program
// (ProgramEnd(0)) when the backend asks for it.
void pump();
void pumpInput();

// Time and idling (timing.cpp). noteTimeAdvance: time moved on, which ends every run
// of empty polls; sleepUntilMs: the backend's sleep, then that. emptyPoll counts one
// poll that found nothing and idles the backend at the second in a row.
void noteTimeAdvance();
void sleepUntilMs(double deadline);
void emptyPoll(int& counter);
// A read of port 3DAh (timing.cpp; inPort in vga.cpp hands it on).
uint8_t readInputStatus();

}  // namespace pc
