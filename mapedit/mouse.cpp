// The editor's mouse: reset, sensitivity and the position/button reading.
#include "mapedit/mouse.h"

#include "platform/pc.h"

bool mouseReset() { return pc::mouseReset() == 0xFFFF; }

void mouseSetSpeed(uint16_t horizontal, uint16_t vertical) {
  pc::mouseSetSensitivity(horizontal, vertical, 0);
}

MouseState mouseRead() {
  uint16_t buttons = 0, x = 0, y = 0;
  pc::mouseGetState(buttons, x, y);
  return MouseState{static_cast<int16_t>(x), static_cast<int16_t>(y), buttons};
}

// In mode 13h the driver's horizontal range is 0..639; the shift is unsigned.
MouseState mouseReadScreen() {
  MouseState m = mouseRead();
  m.x = static_cast<int16_t>(static_cast<uint16_t>(m.x) >> 1);
  return m;
}

MouseState mouseReadScreen(ScreenPresses& presses) {
  MouseState m = mouseReadScreen();
  if (m.buttons == 0) presses.released = true;
  if (!presses.released) m.buttons = 0;
  return m;
}
