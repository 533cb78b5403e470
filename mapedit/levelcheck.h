// The level check behind "debug": six rules on the header and the cells around
// the start, the outcome shown in the status bar.
#pragma once

#include <cstdint>

#include "mapedit/editorscreen.h"
#include "play/levelfile.h"

// 0 when every rule holds, else the number (1..6) of the failing rule that comes
// last. A start outside the grid counts as one on the border; no cell outside
// the grid is read.
uint8_t levelCheckResult(const LevelHeader& header, const CellGrid& grid);

// Reads level levelNumber's file, shows "error(N" or "succccessful" in the status
// bar, and moves editState to LevelChecked when the level passes.
void checkLevel(uint8_t levelNumber, EditState& editState);
