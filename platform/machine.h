// The state of the stand-in PC that the common layer (pc.cpp) keeps, and the few
// internal functions the headless backend (headless.cpp) shares with it.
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

// The installed machine (a fallback headless one when none is installed).
Machine& machine();
backend::Backend& activeBackend();
void resetMachine(Machine& m);
void releaseMachine(Machine& m);
const std::array<uint8_t, 768>& defaultPalette();
// The backend for platform calls made outside any run or Session (headless.cpp).
std::unique_ptr<backend::Backend> makeFallbackBackend();

}  // namespace pc
