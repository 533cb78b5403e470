// The level check: the six rules on a level file's header and start, and their outcome.
#include "mapedit/levelcheck.h"

#include <string>

#include "gfxcore/primitives.h"

namespace {

// Cell codes as the file stores them: 1 and 2 are the two kinds of fruit, and
// every code above the last fruit blocks the worm.
constexpr uint8_t kFirstFruitCode = 1;
constexpr uint8_t kLastFruitCode = 2;
constexpr uint8_t kShortestWorm = 3;

bool isPointCell(uint8_t code) { return code >= kFirstFruitCode && code <= kLastFruitCode; }
bool blocks(uint8_t code) { return code > kLastFruitCode; }

constexpr const char* kErrorPrefix = "error(";
constexpr const char* kSuccessText = "succccessful";
constexpr uint8_t kErrorColour = 16;
constexpr uint8_t kSuccessColour = 85;

}  // namespace

uint8_t levelCheckResult(const LevelHeader& header, const CellGrid& grid) {
  const int sx = header.startX, sy = header.startY;
  // A start outside the grid is treated as one on its border, so neither the
  // start cell nor its neighbours are read then.
  const bool inside = sx >= 1 && sx <= kGridWidth && sy >= 1 && sy <= kGridHeight;
  const bool onBorder = !inside || sx == 1 || sx == kGridWidth || sy == 1 || sy == kGridHeight;

  // Each rule overwrites the ones before it: the last failing rule is the result.
  uint8_t result = 0;
  if (header.pointNeeded == 0) result = 1;

  uint16_t pointCells = 0;  // up to 1900
  for (uint8_t code : grid.cells)
    if (isPointCell(code)) ++pointCells;
  if (header.pointNumber == 0 && pointCells < header.pointNeeded) result = 2;

  if (inside && blocks(grid.at(sx, sy))) result = 3;
  if (header.wormLength < kShortestWorm) result = 4;
  if (!onBorder && blocks(grid.at(sx - 1, sy)) && blocks(grid.at(sx + 1, sy)) &&
      blocks(grid.at(sx, sy - 1)) && blocks(grid.at(sx, sy + 1)))
    result = 5;
  if (onBorder) result = 6;
  return result;
}

void checkLevel(uint8_t levelNumber, EditState& editState) {
  LevelHeader header;
  CellGrid grid;
  readLevelFile(levelFileName(levelNumber), header, grid);
  const uint8_t result = levelCheckResult(header, grid);

  drawStatusBarPanel();
  if (result > 0)
    drawStatusMessage(numberedName(kErrorPrefix, result), kErrorColour);
  else
    drawStatusMessage(kSuccessText, kSuccessColour);
  if (result == 0) editState = LevelChecked;
}
