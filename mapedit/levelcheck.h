// The level check behind "debug": six rules on the header and the cells around
// the start, the outcome shown in the status bar.
#pragma once

#include <cstdint>

#include "mapedit/editorscreen.h"
#include "mapedit/levelrules.h"

// Reads level levelNumber's file, shows "error(N" or "succccessful" in the status
// bar, and moves editState to LevelChecked when the level passes.
void checkLevel(uint8_t levelNumber, EditState& editState);
