// The help pages and the about screen: texts with a halo, a background pattern on
// the pixels that stay dark, a glass frame; then a key.
#include <string>

#include "frontend/menu.h"
#include "frontend/patterns.h"
#include "gfxcore/decor.h"
#include "gfxcore/filenames.h"
#include "gfxcore/font.h"
#include "gfxcore/picture.h"
#include "gfxcore/primitives.h"
#include "gfxcore/screen.h"
#include "gfxcore/typeahead.h"
#include "platform/pc.h"

namespace {

constexpr uint8_t kEscape = 27;
constexpr int16_t kFontX = 0;
constexpr int16_t kFontY = 0;
constexpr uint8_t kTextColour = 31;
constexpr uint8_t kHeadingColour = 37;
constexpr uint8_t kDark = 4;  // pixels below this after the halo get the pattern

// The font strip lies at the top left, blacked out again once the text is drawn.
constexpr int16_t kFontCoverRight = 41, kFontCoverBottom = 7;

// The help pages: the heading, line k (-4 .. 4) at row 15k + 100, "page N" at
// the bottom right.
constexpr int16_t kHeadingRow = 10;
constexpr TextLook kHeadingLook{.spacing = 5, .scaleX = 2, .scaleY = 2, .colour = kTextColour};
constexpr TextLook kLineLook{.spacing = 5, .scaleX = 1, .scaleY = 1, .colour = kTextColour};
constexpr int16_t kPageLineGap = 15, kPageMiddleRow = 100;
constexpr int16_t kPageNumberX = 250, kPageNumberY = 179;
constexpr uint8_t kHelpPattern = 2, kHelpPatternBase = 120;
constexpr uint8_t kHelpGlassBevel = 4;

// The about screen: the maker's mark at the top, line i (0 .. 5) at row 25i + 40.
constexpr int16_t kMarkX = 98, kMarkY = 13, kMarkWordX = 120, kMarkWordY = 21;
constexpr TextLook kMarkLook{.spacing = 5, .scaleX = 2, .scaleY = 2, .colour = kHeadingColour};
constexpr TextLook kMarkWordLook{.spacing = 5, .scaleX = 1, .scaleY = 1, .colour = kHeadingColour};
constexpr int16_t kAboutLineGap = 25, kAboutFirstRow = 40;
constexpr uint8_t kAboutPattern = 5, kAboutPatternBase = 60;
constexpr uint8_t kAboutGlassBevel = 3;
constexpr uint8_t kGlassAmount = 20;

// The contact addresses; "%" draws the at-sign.
#define CONTACT_FIRST "zorvik%example.com"
#define CONTACT_SECOND "worm%example.org"

// Line k = -4 .. 4 of each page.
const char* const kHelpPages[3][9] = {
    {"keys", "arows&move the worm.", "space&in some levels", "stops the worm.", "enter&skip level",
     "for 350 points.", "", "esc&exit the game.", "........."},
    {"level editor", "", "to use the level editor", "enter zrvdata dirctory", "and use mapedit.exe",
     "to save a level you", "must use debug then save.", "", "for more info contect me"},
    {"in the options menu", "you can slow the game", "by incrising the delay", "......",
     "contect me by e&mail", "at " CONTACT_FIRST, "or " CONTACT_SECOND, "in the 80s it could",
     "have been a hit"},
};

// Line i = 0 .. 5.
const char* const kAboutLines[6] = {
    "made by the zorvik project", "in the year 2000.", "you can shre this game.",
    "contcat me by email:",       CONTACT_FIRST,       CONTACT_SECOND,
};

std::string fontPath(const FrontEnd& frontEnd) {
  return std::string(frontEnd.dataPrefix) + "temp.gly";
}

int16_t i16(int v) { return static_cast<int16_t>(v); }

void drawCentredLine(const char* text, int16_t y) {
  drawTextCentred(text, kFontX, kFontY, kLeftColumn, kRightColumn, y, kLineLook, backBuffer,
                  backBuffer);
}

void buildHelpPage(uint8_t page, const FrontEnd& frontEnd) {
  fillScreen(0, backBuffer);
  loadFont(fontPath(frontEnd), kFontX, kFontY, backBuffer);
  drawTextCentred("help", kFontX, kFontY, kLeftColumn, kRightColumn, kHeadingRow, kHeadingLook,
                  backBuffer, backBuffer);
  drawTextScaled(numberedName("page", page), kFontX, kFontY, kPageNumberX, kPageNumberY, kLineLook,
                 backBuffer, backBuffer);
  for (int k = -4; k <= 4; ++k)
    drawCentredLine(kHelpPages[page - 1][k + 4], i16(kPageLineGap * k + kPageMiddleRow));
  fillRect(kFontX, kFontY, kFontCoverRight, kFontCoverBottom, 0, backBuffer);
  spreadFilter(kLeftColumn, kTopRow, kRightColumn, kBottomRow, 255, backBuffer);
  // The pattern, centred on the screen, replaces what the halo left dark.
  for (int x = kLeftColumn; x <= kRightColumn; ++x)
    for (int y = kTopRow; y <= kBottomRow; ++y)
      if (getPixel(i16(x), i16(y), backBuffer) < kDark)
        putPixel(i16(x), i16(y),
                 static_cast<uint8_t>(backgroundPattern(kHelpPattern, i16(x - 160), i16(y - 100)) +
                                      kHelpPatternBase),
                 backBuffer);
  drawGlassFrame(kGlassAmount, kHelpGlassBevel, backBuffer);
}

void buildAboutPicture(const FrontEnd& frontEnd) {
  fillScreen(0, backBuffer);
  loadFont(fontPath(frontEnd), kFontX, kFontY, backBuffer);
  drawTextScaled("'", kFontX, kFontY, kMarkX, kMarkY, kMarkLook, backBuffer, backBuffer);
  drawTextScaled("software", kFontX, kFontY, kMarkWordX, kMarkWordY, kMarkWordLook, backBuffer,
                 backBuffer);
  for (int i = 0; i <= 5; ++i)
    drawCentredLine(kAboutLines[i], i16(kAboutLineGap * i + kAboutFirstRow));
  fillRect(kFontX, kFontY, kFontCoverRight, kFontCoverBottom, 0, backBuffer);
  spreadFilter(kLeftColumn, kTopRow, kRightColumn, kBottomRow, 255, backBuffer);
  // The pattern, centred on the screen, is added where the halo left it dark.
  for (int x = kLeftColumn; x <= kRightColumn; ++x)
    for (int y = kTopRow; y <= kBottomRow; ++y)
      if (getPixel(i16(x), i16(y), backBuffer) < kDark)
        addSaturated(
            i16(x), i16(y),
            static_cast<uint8_t>(backgroundPattern(kAboutPattern, i16(x - 160), i16(y - 100)) +
                                 kAboutPatternBase),
            backBuffer, backBuffer);
  drawGlassFrame(kGlassAmount, kAboutGlassBevel, backBuffer);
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
