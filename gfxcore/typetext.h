// Letter-by-letter text on the display with a worm's mouth flashing for every letter.
// Coordinates are pixels of the display; pauses are milliseconds.
#pragma once

#include <cstdint>
#include <string>

#include "gfxcore/screen.h"

// Where the speaking worm's mouth is and how long each half of its flash lasts:
// the head's centre (x, y), the head ball's radius and the pause. The overloads
// below pass its fields as flashX, flashY, flashSize and flashDelay.
struct MouthFlash {
  int16_t x = 0;
  int16_t y = 0;
  int16_t size = 0;
  uint16_t delayMs = 0;
};

// Writes text on the display from (x, y), one character at a time: drawTextBold
// with spacing 3, the next character 2 pixels after the width drawn, each followed by
// flashLetterMark. "*" starts a new line 11 pixels lower at x. When a key is waiting
// at the start nothing is drawn, there is no pause, and the key stays waiting.
void typeText(const std::string& text, int16_t fontX, int16_t fontY, int16_t x, int16_t y,
              int16_t flashX, int16_t flashY, int16_t flashSize, uint16_t flashDelay,
              uint8_t colour, BufferRef fontBuffer);
// As typeText on one line ("*" is a character like the others), starting at
// (xLeft + xRight) / 2 - measureTextBold(text, spacing 2) / 2.
void typeTextCentred(const std::string& text, int16_t fontX, int16_t fontY, int16_t xLeft,
                     int16_t xRight, int16_t y, int16_t flashX, int16_t flashY, int16_t flashSize,
                     uint16_t flashDelay, uint8_t colour, BufferRef fontBuffer);
// One letter's flash of the mouth below the head at (flashX, flashY) of radius
// flashSize: row j = 0 .. nearest(3 * flashSize / 16) of the band lies at
// flashY + nearest(flashSize / 3) + j and spans flashX -/+ (nearest(flashSize / 1.5) - j).
// The band is brightened by |character - 64| (held at 0..255), a pause of flashDelay
// ms, darkened by as much, another pause. A space or "*" only pauses twice.
void flashLetterMark(int16_t flashX, int16_t flashY, int16_t flashSize, uint16_t flashDelay,
                     uint8_t character, BufferRef buffer);

inline void typeText(const std::string& text, int16_t fontX, int16_t fontY, int16_t x, int16_t y,
                     const MouthFlash& mouth, uint8_t colour, BufferRef fontBuffer) {
  typeText(text, fontX, fontY, x, y, mouth.x, mouth.y, mouth.size, mouth.delayMs, colour,
           fontBuffer);
}
inline void typeTextCentred(const std::string& text, int16_t fontX, int16_t fontY, int16_t xLeft,
                            int16_t xRight, int16_t y, const MouthFlash& mouth, uint8_t colour,
                            BufferRef fontBuffer) {
  typeTextCentred(text, fontX, fontY, xLeft, xRight, y, mouth.x, mouth.y, mouth.size, mouth.delayMs,
                  colour, fontBuffer);
}
