// The grid editor: the level's 50 x 38 cells painted with the mouse, a palette
// of tiles, six tools, a minimap, and saving and reloading the level file.
#pragma once

#include <cstdint>

#include "mapedit/editorscreen.h"

// Runs the screen for level levelNumber until it is left. Starts from an empty
// grid in LevelNew, else from the file; "save" moves editState to LevelUnchecked.
void runGridEditor(uint8_t levelNumber, EditState& editState);

// The 5 x 5 tile of code from the world picture in the backBuffer, opaque, with
// its top left corner at (px, py) of the display.
void drawCellTile(uint8_t code, int16_t px, int16_t py);
// Cell (x, y) (1-based) as an empty square of the checkerboard: 54, 59 or 64.
void drawEmptyCell(int16_t x, int16_t y);
