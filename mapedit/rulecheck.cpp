// The rule check: the six rules on a level file, and their outcome in the status bar.
#include "mapedit/rulecheck.h"

#include <string>

#include "gfxcore/filenames.h"

namespace {

constexpr const char* kErrorPrefix = "error(";
constexpr const char* kSuccessText = "succccessful";
constexpr uint8_t kErrorColour = 16;
constexpr uint8_t kSuccessColour = 85;

}  // namespace

void checkLevelRules(uint8_t levelNumber, EditState& editState) {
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
