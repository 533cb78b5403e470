// The help pages and the about screen: texts with a halo, a background pattern on
// the pixels that stay dark, a glass frame; then a key.
#include <string>

#include "frontend/menu.h"
#include "frontend/patterns.h"
#include "gfxcore/decor.h"
#include "gfxcore/font.h"
#include "gfxcore/picture.h"
#include "gfxcore/primitives.h"
#include "gfxcore/screen.h"
#include "platform/pc.h"

namespace {

constexpr uint8_t kEscape = 27;
constexpr int16_t kFontX = 0;
constexpr int16_t kFontY = 0;
constexpr uint8_t kTextColour = 31;
constexpr uint8_t kHeadingColour = 37;
constexpr uint8_t kDark = 4;  // pixels below this after the halo get the pattern

// The contact addresses; "%" draws the at-sign.
#define CONTACT_FIRST "zorvik%example.com"
#define CONTACT_SECOND "worm%example.org"

// Line k = -4 .. 4 of each page, at y = 15k + 100.
const char* const kHelpPages[3][9] = {
    {"keys", "arows&move the worm.", "space&in some levels", "stops the worm.",
     "enter&skip level", "for 350 points.", "", "esc&exit the game.", "........."},
    {"level editor", "", "to use the level editor", "enter zrvdata dirctory",
     "and use mapedit.exe", "to save a level you", "must use debug then save.", "",
     "for more info contect me"},
    {"in the options menu", "you can slow the game", "by incrising the delay", "......",
     "contect me by e&mail", "at " CONTACT_FIRST, "or " CONTACT_SECOND, "in the 80s it could",
     "have been a hit"},
};

// Line i = 0 .. 5, at y = 25i + 40.
const char* const kAboutLines[6] = {
    "made by the zorvik project", "in the year 2000.", "you can shre this game.",
    "contcat me by email:",       CONTACT_FIRST,       CONTACT_SECOND,
};

std::string fontPath(const FrontEnd& frontEnd) {
  return std::string(frontEnd.dataPrefix) + "temp.gly";
}

int16_t i16(int v) { return static_cast<int16_t>(v); }

void drawCentredLine(const char* text, int16_t y) {
  drawTextCentred(text, kFontX, kFontY, 0, 319, y, 5, 1, 1, kTextColour, backBuffer, backBuffer);
}

void buildHelpPage(uint8_t page, const FrontEnd& frontEnd) {
  fillScreen(0, backBuffer);
  loadFont(fontPath(frontEnd), kFontX, kFontY, backBuffer);
  drawTextCentred("help", kFontX, kFontY, 0, 319, 10, 5, 2, 2, kTextColour, backBuffer, backBuffer);
  drawTextScaled(numberedName("page", page), kFontX, kFontY, 250, 179, 5, 1, 1, kTextColour,
                 backBuffer, backBuffer);
  for (int k = -4; k <= 4; ++k) drawCentredLine(kHelpPages[page - 1][k + 4], i16(15 * k + 100));
  fillRect(0, 0, 41, 7, 0, backBuffer);
  spreadFilter(0, 0, 319, 199, 255, backBuffer);
  for (int x = 0; x <= 319; ++x)
    for (int y = 0; y <= 199; ++y)
      if (getPixel(i16(x), i16(y), backBuffer) < kDark)
        putPixel(i16(x), i16(y),
                 static_cast<uint8_t>(backgroundPattern(2, i16(x - 160), i16(y - 100)) + 120),
                 backBuffer);
  drawGlassFrame(20, 4, backBuffer);
}

void buildAboutPicture(const FrontEnd& frontEnd) {
  fillScreen(0, backBuffer);
  loadFont(fontPath(frontEnd), kFontX, kFontY, backBuffer);
  drawTextScaled("'", kFontX, kFontY, 98, 13, 5, 2, 2, kHeadingColour, backBuffer, backBuffer);
  drawTextScaled("software", kFontX, kFontY, 120, 21, 5, 1, 1, kHeadingColour, backBuffer,
                 backBuffer);
  for (int i = 0; i <= 5; ++i) drawCentredLine(kAboutLines[i], i16(25 * i + 40));
  fillRect(0, 0, 41, 7, 0, backBuffer);
  spreadFilter(0, 0, 319, 199, 255, backBuffer);
  for (int x = 0; x <= 319; ++x)
    for (int y = 0; y <= 199; ++y)
      if (getPixel(i16(x), i16(y), backBuffer) < kDark)
        addSaturated(i16(x), i16(y),
                     static_cast<uint8_t>(backgroundPattern(5, i16(x - 160), i16(y - 100)) + 60),
                     backBuffer, backBuffer);
  drawGlassFrame(20, 3, backBuffer);
}

// One keystroke: an extended key is read whole, so that its second half neither
// turns a second page nor reaches the menu after the last one.
uint8_t readWholeKey() {
  const uint8_t key = pc::readKey();
  if (key == 0) pc::readKey();
  return key;
}

}  // namespace

// Any key but Esc turns the page, any key on page 3 leaves, Esc leaves at once.
void helpScreen(const FrontEnd& frontEnd) {
  uint8_t page = 0;
  uint8_t key = 0;
  do {
    ++page;
    buildHelpPage(page, frontEnd);
    copyScreen(backBuffer, display);
    flushKeyboard();
    key = readWholeKey();
  } while (key != kEscape && page != 3);
}

// The closing key is discarded, not read, so it does not reach the menu.
void aboutScreen(const FrontEnd& frontEnd) {
  buildAboutPicture(frontEnd);
  copyScreen(backBuffer, display);
  while (!pc::keyPressed()) {
  }
  flushKeyboard();
}
