// Letter-by-letter text on the display with a worm's mouth flashing for every letter.
#pragma once

#include <cstdint>
#include <string>

#include "gfxcore/screen.h"

void typeText(const std::string& text, int16_t fontX, int16_t fontY, int16_t x, int16_t y,
              int16_t flashX, int16_t flashY, int16_t flashSize, uint16_t flashDelay,
              uint8_t colour, BufferRef fontBuffer);
void typeTextCentred(const std::string& text, int16_t fontX, int16_t fontY, int16_t xLeft,
                     int16_t xRight, int16_t y, int16_t flashX, int16_t flashY, int16_t flashSize,
                     uint16_t flashDelay, uint8_t colour, BufferRef fontBuffer);
void flashLetterMark(int16_t flashX, int16_t flashY, int16_t flashSize, uint16_t flashDelay,
                     uint8_t character, BufferRef buffer);
