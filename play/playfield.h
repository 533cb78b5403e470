// Drawing the playfield: background textures, tiles, five-digit numbers, the
// minimap colours and the target rings around the start.
#pragma once

#include <cstdint>

#include "gfxcore/screen.h"

// Paints the field area (5..254 x 5..194) of buffer with the level's texture, or
// with bgPicture only its pixels of colour 0 (texture) and 1 (the other texture).
void drawBackground(uint8_t flags, BufferRef buffer);
// Copies the 5 x 5 tile from source's tile sheet to (x, y) .. (x + 4, y + 4) of
// target, each pixel plus 16 x colourBlock (wrapping); pixel 0 is transparent.
void drawTile(uint8_t tile, uint8_t colourBlock, int16_t x, int16_t y, BufferRef source,
              BufferRef target);
// As drawTile, but a transparent pixel shows source's pixel at the target place.
void drawTileOver(uint8_t tile, uint8_t colourBlock, int16_t x, int16_t y, BufferRef source,
                  BufferRef target);
// Five digits of value, ten-thousands first, each 10 x 12 from source's digit
// strip, onto the display from (x, y); ink plus colourOffset, 0 stays 0.
void drawNumber5(int16_t x, int16_t y, uint16_t value, BufferRef source, uint8_t colourOffset);
// Cell (x, y)'s pixel of the minimap on the display.
void setMinimap(int x, int y, uint8_t colour);
// The tile's centre pixel in source, else its first non-zero pixel row by row, else 0.
uint8_t minimapColour(uint8_t tile, BufferRef source);
// A dotted circle of the radius around (x, y) on the display, kept inside the
// field without its last row; eraseTargetRing puts the same points back from source.
void drawTargetRing(int16_t x, int16_t y, int16_t radius, uint8_t colour);
void eraseTargetRing(int16_t x, int16_t y, int16_t radius, BufferRef source);
