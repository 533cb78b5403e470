// Drawing the playfield: background textures, tiles, five-digit numbers, the
// minimap colours and the target rings around the start.
#pragma once

#include <cstdint>

#include "gfxcore/screen.h"

void drawBackground(uint8_t flags, BufferRef buffer);
void drawTile(uint8_t tile, uint8_t colourBlock, int16_t x, int16_t y, BufferRef source,
              BufferRef target);
void drawTileOver(uint8_t tile, uint8_t colourBlock, int16_t x, int16_t y, BufferRef source,
                  BufferRef target);
void drawNumber5(int16_t x, int16_t y, uint16_t value, BufferRef source, uint8_t colourOffset);
uint8_t minimapColour(uint8_t tile, BufferRef source);
void drawTargetRing(int16_t x, int16_t y, int16_t radius, uint8_t colour);
void eraseTargetRing(int16_t x, int16_t y, int16_t radius, BufferRef source);
