// The pieces one menu visit is built from, for the menu itself, its tests and the
// benchmark of a visit's build.
#pragma once

#include <cstdint>

#include "frontend/menu.h"
#include "gfxcore/screen.h"

// The menu picture in the buffer: items and title smoothed on colour 1, background
// pattern `pattern` (0 .. 8) added with saturation, the glass frame.
void buildMenuPicture(const FrontEnd& frontEnd, uint8_t pattern);
// (pattern value + 100) mod 256 added with saturation to every pixel.
void addMenuPattern(uint8_t pattern, BufferRef buffer);
// The selector's nine 32 x 33 animation cells over rows 0 .. 32, in style 0 .. 6.
void drawSelectorCells(uint8_t style, BufferRef buffer);
// The selection after a key ("8"/"H" up, "2"/"P" down, bounded by -2 and 2).
int16_t moveSelection(int16_t selection, uint8_t key);
// The selector's centre row one frame later: one row towards the item's row.
int16_t glideSelector(int16_t selectorY, int16_t selection);

// The options screen's level bar length: its colour-20 part ends here, never
// past the bar's last column.
int16_t levelBarEnd(uint8_t levelNumber);
