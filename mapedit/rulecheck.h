// The rule check behind "debug": the six rules of levelrules.h on a level file,
// the outcome shown in the status bar.
#pragma once

#include <cstdint>

#include "mapedit/editorscreen.h"
#include "mapedit/levelrules.h"

// Reads level levelNumber's file, shows "error(N" or "succccessful" in the status
// bar, and moves editState to LevelChecked when the level passes.
void checkLevelRules(uint8_t levelNumber, EditState& editState);
