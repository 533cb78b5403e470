#include "mapedit/mouse.h"

#include "platform/pc.h"

bool mouseReset() { return pc::mouseReset() == 0xFFFF; }

void mouseSetSpeed(uint16_t horizontal, uint16_t vertical, uint16_t doubleSpeedThreshold) {
  pc::mouseSetSensitivity(horizontal, vertical, doubleSpeedThreshold);
}
