// The BIOS keyboard: the 15-keystroke type-ahead buffer, int 16h and the run-time
// library's keyPressed and readKey, the Pause key, and the backends' way in (pushKey).
#include "platform/keyboard.h"

#include <cstdint>

#include "platform/backend.h"
#include "platform/machine.h"

namespace pc {

bool biosKeyWaiting() {
  pumpInput();
  Machine& m = machine();
  if (!m.keys.empty()) {
    m.emptyKeyPolls = 0;
    return true;
  }
  emptyPoll(m.emptyKeyPolls);
  return false;
}

uint16_t biosReadKey() {
  for (;;) {
    pumpInput();
    Machine& m = machine();
    if (!m.keys.empty()) {
      uint16_t word = m.keys.front();
      m.keys.pop_front();
      m.emptyKeyPolls = 0;
      return word;
    }
    // Waiting for a keystroke is idling by definition.
    activeBackend().idle();
    noteTimeAdvance();
  }
}

void biosFlushKeyboard() { machine().keys.clear(); }

bool keyPressed() {
  Machine& m = machine();
  if (m.pendingScan >= 0) {
    pumpInput();
    m.emptyKeyPolls = 0;
    return true;
  }
  return biosKeyWaiting();
}

uint8_t readKey() {
  Machine& m = machine();
  if (m.pendingScan >= 0) {
    uint8_t scan = static_cast<uint8_t>(m.pendingScan);
    m.pendingScan = -1;
    return scan;
  }
  uint16_t word = biosReadKey();
  uint8_t ch = static_cast<uint8_t>(word & 0xFF);
  if (ch == 0) machine().pendingScan = word >> 8;
  return ch;
}

namespace backend {

bool pushKey(uint16_t keyWord) {
  Machine& m = machine();
  // The BIOS's pause: the next keystroke ends it and goes nowhere.
  if (m.paused) {
    if (keyWord != kPauseKey) m.paused = false;
    return true;
  }
  if (keyWord == kPauseKey) {
    m.paused = true;
    return true;
  }
  if (m.keys.size() >= kKeyBufferSize) return false;
  m.keys.push_back(keyWord);
  return true;
}

bool keyboardPaused() { return machine().paused; }

}  // namespace backend

}  // namespace pc
