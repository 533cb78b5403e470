// The mouse driver (int 33h) as the programs call it.
#pragma once

#include <cstdint>

namespace pc {

uint16_t mouseReset();                                            // function 0: 0xFFFF when present
void mouseSetSensitivity(uint16_t horizontal, uint16_t vertical,  // function 1Ah
                         uint16_t doubleSpeedThreshold);
void mouseGetState(uint16_t& buttons, uint16_t& x, uint16_t& y);  // function 3: x 0..639, y 0..199

}  // namespace pc
