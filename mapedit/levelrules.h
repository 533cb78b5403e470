// The six rules a level must keep before the editor counts it: the check behind
// "debug", also run by the data tool's level checker.
#pragma once

#include <cstdint>

#include "play/levelfile.h"

// The shortest worm a level may start with.
inline constexpr uint8_t kShortestWorm = 3;

// 0 when every rule holds, else the number (1..6) of the failing rule that comes
// last: 1 nothing to eat (pointNeeded 0); 2 no fruit spawns (pointNumber 0) and
// fewer fruit cells than needed; 3 the start on an obstacle; 4 a worm shorter than
// kShortestWorm; 5 the start walled in on its four sides; 6 the start on the
// border. A start outside the grid counts as one on the border, and then neither
// the start cell nor its neighbours are read.
uint8_t levelCheckResult(const LevelHeader& header, const CellGrid& grid);
