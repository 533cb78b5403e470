// Picture files and the pixel filters that light, smooth and make glow what is drawn.
#pragma once

#include <cstdint>
#include <string>

#include "gfxcore/screen.h"

void loadPicture(const std::string& fileName, BufferRef destination);
void addSaturated(int16_t x, int16_t y, uint8_t amount, BufferRef source, BufferRef destination);
void subtractSaturated(int16_t x, int16_t y, uint8_t amount, BufferRef source, BufferRef destination);
void spreadFilter(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t limit, BufferRef buffer);
void smoothFilter(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t low, uint8_t high,
                  BufferRef buffer);
void haloFilter(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t limit, BufferRef buffer);
