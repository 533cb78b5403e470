// The header editor: the eight header bytes of an existing level file, five
// numbers with step and value boxes, the start shown, the flags as check boxes.
#pragma once

#include <cstdint>

// Runs the screen for level levelNumber until it is left; only "save" writes.
void runHeaderEditor(uint8_t levelNumber);
