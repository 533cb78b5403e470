// The six rules of the level check.
#include "mapedit/levelrules.h"

#include "play/cellcodes.h"

uint8_t levelCheckResult(const LevelHeader& header, const CellGrid& grid) {
  const int sx = header.startX, sy = header.startY;
  const bool inside = CellGrid::contains(sx, sy);
  const bool onBorder = !inside || sx == 1 || sx == kGridWidth || sy == 1 || sy == kGridHeight;

  // Each rule overwrites the ones before it: the last failing rule is the result.
  uint8_t result = 0;
  if (header.pointNeeded == 0) result = 1;

  uint16_t fruitCells = 0;  // up to 1900
  for (uint8_t code : grid.cells)
    if (isFruitCode(code)) ++fruitCells;
  if (header.pointNumber == 0 && fruitCells < header.pointNeeded) result = 2;

  if (inside && isObstacleCode(grid.at(sx, sy))) result = 3;
  if (header.wormLength < kShortestWorm) result = 4;
  if (!onBorder && isObstacleCode(grid.at(sx - 1, sy)) && isObstacleCode(grid.at(sx + 1, sy)) &&
      isObstacleCode(grid.at(sx, sy - 1)) && isObstacleCode(grid.at(sx, sy + 1)))
    result = 5;
  if (onBorder) result = 6;
  return result;
}
