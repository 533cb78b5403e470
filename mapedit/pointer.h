// The editor's crosshair pointer, drawn on the display over one save area.
#pragma once

#include <cstdint>

// Draws the crosshair with its hot spot at (x, y), saving the pixels it covers;
// arm pixels off the 320 x 200 screen are neither saved nor drawn.
void drawPointer(int16_t x, int16_t y, uint8_t colour);
// Puts back what the last drawPointer at (x, y) saved.
void erasePointer(int16_t x, int16_t y);
