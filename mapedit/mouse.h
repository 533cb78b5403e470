// The editor's mouse module: the driver calls the editor makes, by its own names.
#pragma once

#include <cstdint>

// Int 33h function 0: resets the driver; true when a mouse is present.
bool mouseReset();
// Int 33h function 1Ah: horizontal and vertical sensitivity, double-speed threshold.
void mouseSetSpeed(uint16_t horizontal, uint16_t vertical, uint16_t doubleSpeedThreshold);
