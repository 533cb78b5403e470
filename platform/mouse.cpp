// The mouse driver, int 33h functions 0, 1Ah and 3, and the backends' way in.
#include "platform/mouse.h"

#include <cstdint>

#include "platform/backend.h"
#include "platform/machine.h"

namespace pc {

// The poll comes first, so a backend that asks for the end stops the program here by ProgramEnd.
uint16_t mouseReset() {
  pumpInput();
  Machine& m = machine();
  // The position and buttons are the host's (pointer or script) and stay.
  m.mouseHSens = m.mouseVSens = m.mouseThreshold = 50;
  return 0xFFFF;
}

// The values are only stored: mouseGetState reports the position unscaled, and
// backend::mouseSensitivity hands them back.
void mouseSetSensitivity(uint16_t horizontal, uint16_t vertical, uint16_t doubleSpeedThreshold) {
  Machine& m = machine();
  m.mouseHSens = horizontal;
  m.mouseVSens = vertical;
  m.mouseThreshold = doubleSpeedThreshold;
}

void mouseGetState(uint16_t& buttons, uint16_t& x, uint16_t& y) {
  pumpInput();
  Machine& m = machine();
  buttons = m.mouseButtons;
  x = m.mouseX;
  y = m.mouseY;
  // Must be worked out before the last report is overwritten below. On a fresh machine a first
  // read of 320, 100 with no buttons counts as unchanged, hence as an empty poll.
  bool changed = x != m.lastMouseX || y != m.lastMouseY || buttons != m.lastMouseButtons;
  m.lastMouseX = x;
  m.lastMouseY = y;
  m.lastMouseButtons = buttons;
  if (changed)
    m.emptyMousePolls = 0;
  else
    emptyPoll(m.emptyMousePolls);
}

namespace backend {

// The values are unsigned, so only the upper ends need a limit; of the buttons the low three bits
// stay, so 9 becomes 1.
void setMouseState(uint16_t x, uint16_t y, uint16_t buttons) {
  Machine& m = machine();
  m.mouseX = x > 639 ? 639 : x;
  m.mouseY = y > 199 ? 199 : y;
  m.mouseButtons = buttons & 7;
}

// Neither polls nor touches the last report, so looking here does not hide a change from
// mouseGetState.
void mouseState(uint16_t& x, uint16_t& y, uint16_t& buttons) {
  const Machine& m = machine();
  x = m.mouseX;
  y = m.mouseY;
  buttons = m.mouseButtons;
}

void mouseSensitivity(uint16_t& horizontal, uint16_t& vertical, uint16_t& threshold) {
  const Machine& m = machine();
  horizontal = m.mouseHSens;
  vertical = m.mouseVSens;
  threshold = m.mouseThreshold;
}

}  // namespace backend

}  // namespace pc
