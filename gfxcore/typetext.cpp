// Letter-by-letter text on the display. Each character is drawn bold and then
// the mouth of the speaking worm flashes: a narrowing band below the head is
// brightened by the letter's strength, held, and darkened back. The keyboard is
// looked at once, before the first character: a waiting key makes the writer
// draw nothing and stay silent, and the key stays for the caller.
#include "gfxcore/typetext.h"

#include <cstdlib>

#include "gfxcore/font.h"
#include "gfxcore/primitives.h"
#include "platform/pc.h"

namespace {

// Draws one character at (x, y) on the display and returns its bold width.
int16_t drawOneCharacter(char c, int16_t fontX, int16_t fontY, int16_t x, int16_t y, uint8_t colour,
                         BufferRef fontBuffer) {
  return drawTextBold(std::string(1, c), fontX, fontY, x, y, 3, colour, fontBuffer, display);
}

// Walks the patch of the mouth and adds amount to each pixel, clamped to 0 .. 255.
void addToPatch(int16_t flashX, int16_t flashY, int16_t flashSize, int16_t amount,
                BufferRef buffer) {
  const int32_t rows = nearest(flashSize * 3 / 16.0);
  const int32_t halfWidth = nearest(flashSize / 1.5);
  const int32_t drop = nearest(flashSize / 3.0);
  for (int32_t j = 0; j <= rows; ++j) {
    const auto y = static_cast<int16_t>(flashY + drop + j);
    for (int32_t u = flashX - halfWidth + j; u <= flashX + halfWidth - j; ++u) {
      addToPixel(static_cast<int16_t>(u), y, amount, buffer);
    }
  }
}

}  // namespace

void flashLetterMark(int16_t flashX, int16_t flashY, int16_t flashSize, uint16_t flashDelay,
                     uint8_t character, BufferRef buffer) {
  if (character == ' ' || character == '*') {
    pc::delayMs(flashDelay);
    pc::delayMs(flashDelay);
    return;
  }
  const auto strength = static_cast<int16_t>(std::abs(static_cast<int>(character) - 64));
  addToPatch(flashX, flashY, flashSize, strength, buffer);
  pc::delayMs(flashDelay);
  addToPatch(flashX, flashY, flashSize, static_cast<int16_t>(-strength), buffer);
  pc::delayMs(flashDelay);
}

namespace {

// Writes the letters one by one, each followed by its flash; "*" breaks the line
// when lineBreaks is set. Nothing at all when a key is already waiting.
void typeLetters(const std::string& text, int16_t fontX, int16_t fontY, int16_t x, int16_t y,
                 bool lineBreaks, int16_t flashX, int16_t flashY, int16_t flashSize,
                 uint16_t flashDelay, uint8_t colour, BufferRef fontBuffer) {
  int16_t advance = 0;
  if (pc::keyPressed()) return;
  for (char c : text) {
    const int16_t w =
        drawOneCharacter(c, fontX, fontY, static_cast<int16_t>(x + advance), y, colour, fontBuffer);
    advance = static_cast<int16_t>(advance + w + 2);
    flashLetterMark(flashX, flashY, flashSize, flashDelay, static_cast<uint8_t>(c), display);
    if (lineBreaks && c == '*') {
      y = static_cast<int16_t>(y + 11);
      advance = 0;
    }
  }
}

}  // namespace

void typeText(const std::string& text, int16_t fontX, int16_t fontY, int16_t x, int16_t y,
              int16_t flashX, int16_t flashY, int16_t flashSize, uint16_t flashDelay,
              uint8_t colour, BufferRef fontBuffer) {
  typeLetters(text, fontX, fontY, x, y, true, flashX, flashY, flashSize, flashDelay, colour,
              fontBuffer);
}

void typeTextCentred(const std::string& text, int16_t fontX, int16_t fontY, int16_t xLeft,
                     int16_t xRight, int16_t y, int16_t flashX, int16_t flashY, int16_t flashSize,
                     uint16_t flashDelay, uint8_t colour, BufferRef fontBuffer) {
  const int16_t width = measureTextBold(text, fontX, fontY, 2, fontBuffer);
  const auto x = static_cast<int16_t>((xLeft + xRight) / 2 - width / 2);
  typeLetters(text, fontX, fontY, x, y, false, flashX, flashY, flashSize, flashDelay, colour,
              fontBuffer);
}
