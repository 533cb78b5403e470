// The main menu: the hub from which the game, the options, help and about screens
// are reached. Every visit builds the picture anew with a random wave palette, a
// random background pattern and a random animated selector.
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "frontend/menu.h"
#include "frontend/menuparts.h"
#include "frontend/patterns.h"
#include "gfxcore/decor.h"
#include "gfxcore/font.h"
#include "gfxcore/palette.h"
#include "gfxcore/picture.h"
#include "gfxcore/primitives.h"
#include "gfxcore/programframe.h"
#include "gfxcore/realmath.h"
#include "gfxcore/screen.h"
#include "gfxcore/typeahead.h"
#include "platform/pc.h"

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kScanUp = 72;    // "H"
constexpr uint8_t kScanDown = 80;  // "P"

constexpr int16_t kFirstItem = -2;  // "start game"
constexpr int16_t kLastItem = 2;    // "exit"
constexpr int16_t kStartGame = -2;
constexpr int16_t kOptions = -1;
constexpr int16_t kHelp = 0;
constexpr int16_t kAbout = 1;

// The font strip lies along the bottom row band, under the part of the picture
// that the base colour covers again before the smoothing.
constexpr int16_t kFontX = 0;
constexpr int16_t kFontY = 191;
constexpr int16_t kFontCoverRight = 39;
constexpr uint8_t kBaseColour = 1;

// The layout: the title at the top, the five items 30 rows apart with "help"
// (selection 0) at row 98, and the two selectors beside the chosen item.
const char* const kItemTexts[] = {"start game", "options", "help", "about", "exit"};
constexpr int16_t kItemGap = 30;
constexpr int16_t kMiddleItemRow = 98;       // the top of "help"'s text
constexpr int16_t kMiddleSelectorRow = 110;  // the selectors' centre beside "help"
constexpr int16_t kTitleRow = 10;
constexpr TextLook kItemLook{.spacing = 4, .scaleX = 2, .scaleY = 2, .colour = 65};
constexpr TextLook kTitleLook{.spacing = 4, .scaleX = 2, .scaleY = 2, .colour = 60};
constexpr uint8_t kGlassAmount = 20, kGlassBevel = 3;

// The selector: nine animation cells of 32 x 33 pixels in rows 0 .. 32 of the back
// buffer, shown 31 columns wide at these columns, left and right of the items.
constexpr int16_t kCellWidth = 32, kCellBottom = 32;
constexpr int16_t kLeftSelectorX = 36, kRightSelectorX = 253;
constexpr int16_t kSelectorHalfHeight = 16;

int16_t textRow(int16_t selection) {
  return static_cast<int16_t>(kItemGap * selection + kMiddleItemRow);
}
int16_t selectorCentre(int16_t selection) {
  return static_cast<int16_t>(kItemGap * selection + kMiddleSelectorRow);
}

int16_t i16(int v) { return static_cast<int16_t>(v); }

// A new palette of triangle waves, dark on the screen and waiting in workPalette.
void prepareWavePalette() {
  const double spanR = Random(50) + 14;
  const double spanG = Random(50) + 14;
  const double spanB = Random(50) + 14;
  makeWavePalette(0, 255, 0, 0, 0, spanR, spanG, spanB, kToDac);
  readDacPalette();
  fadeToBlack(1);
}

// Radius of the swelling balls in cell k: 3 .. 15.
int16_t swellRadius(int k) {
  const double d = 9 - k;
  return i16(nearest(16 / (d * d / 20 + 1)));
}

}  // namespace

void addMenuPattern(uint8_t pattern, BufferRef buffer) {
  for (int x = -160; x <= 159; ++x)
    for (int y = -100; y <= 99; ++y) {
      const int16_t value = backgroundPattern(pattern, i16(x), i16(y));
      addSaturated(i16(x + 160), i16(y + 100), static_cast<uint8_t>(value + 100), buffer, buffer);
    }
}

// The items and the title on colour 1, smoothed into soft shapes, with the pattern
// added over the whole screen and a glass frame around it.
void buildMenuPicture(const FrontEnd& frontEnd, uint8_t pattern) {
  fillScreen(kBaseColour, backBuffer);
  loadFont(std::string(frontEnd.dataPrefix) + "temp.gly", kFontX, kFontY, backBuffer);
  // Each item twice, one row apart, for a bolder shape once smoothed.
  for (int16_t selection = kFirstItem; selection <= kLastItem; ++selection) {
    const char* text = kItemTexts[selection - kFirstItem];
    const int16_t y = textRow(selection);
    drawTextCentred(text, kFontX, kFontY, kLeftColumn, kRightColumn, y, kItemLook, backBuffer,
                    backBuffer);
    drawTextCentred(text, kFontX, kFontY, kLeftColumn, kRightColumn, i16(y + 1), kItemLook,
                    backBuffer, backBuffer);
  }
  drawTextCentred("zorvik the worm", kFontX, kFontY, kLeftColumn, kRightColumn, kTitleRow,
                  kTitleLook, backBuffer, backBuffer);
  fillRect(kFontX, kFontY, kFontCoverRight, kBottomRow, kBaseColour, backBuffer);
  // Twice over everything inside the outermost band of pixels.
  smoothFilter(1, 1, 318, 198, 0, 255, backBuffer);
  smoothFilter(1, 1, 318, 198, 0, 255, backBuffer);
  addMenuPattern(pattern, backBuffer);
  drawGlassFrame(kGlassAmount, kGlassBevel, backBuffer);
}

// Nine animation cells of 32 x 33 pixels over rows 0 .. 32 of the buffer, cell k at
// x = 32k .. 32k + 32, in one of the seven styles.
void drawSelectorCells(uint8_t style, BufferRef buffer) {
  const double pi = std::numbers::pi;
  for (int k = 0; k < 9; ++k) {
    fillRect(i16(kCellWidth * k), 0, i16(kCellWidth * k + kCellWidth), kCellBottom, 0, buffer);
    const int16_t x0 = i16(kCellWidth * k + 15);
    const int16_t swing = i16(nearest(4 * cosine(pi * k / 9)));
    switch (style) {
      case 0: drawCone(x0, 16, swellRadius(k), 176, buffer); break;
      case 1: drawBall(x0, 16, i16(k), i16(k), swellRadius(k), 13, buffer); break;
      case 2: drawBall(x0, i16(23 - 2 * k), 3, 3, 7, 169, buffer); break;
      case 3: drawCone(i16(x0 + swing), 15, 7, 96, buffer); break;
      case 4:
        drawCone(i16(x0 + swing), i16(15 + nearest(5 * sine(pi * k / 9))), 7, 208, buffer);
        break;
      case 5: drawBall(x0, 16, i16(8 - 2 * k), 0, 16, 10, buffer); break;
      default: drawBall(x0, 16, 5, 5, 16, static_cast<uint8_t>(56 + k), buffer); break;
    }
  }
}

// One row per frame towards the item's centre row.
int16_t glideSelector(int16_t selectorY, int16_t selection) {
  const int16_t target = selectorCentre(selection);
  if (target < selectorY) --selectorY;
  if (target > selectorY) ++selectorY;
  return selectorY;
}

int16_t moveSelection(int16_t selection, uint8_t key) {
  if ((key == '8' || key == kScanUp) && selection > kFirstItem) return i16(selection - 1);
  if ((key == '2' || key == kScanDown) && selection < kLastItem) return i16(selection + 1);
  return selection;
}

void mainMenu(const FrontEnd& frontEnd) {
  uint8_t levelNumber = frontEnd.firstLevel;
  for (;;) {
    prepareWavePalette();
    buildMenuPicture(frontEnd, static_cast<uint8_t>(Random(9)));
    copyScreen(backBuffer, display);
    const auto style = static_cast<uint8_t>(Random(7));
    drawSelectorCells(style, backBuffer);

    int16_t selection = kStartGame;
    int16_t selectorY = selectorCentre(kStartGame);
    int16_t frameCounter = style;
    fadeUpToPalette(1);

    uint8_t key = 0;
    do {
      key = 0;
      ++frameCounter;
      const auto phase = static_cast<int16_t>(std::abs((frameCounter / 5) % 16 - 8));
      if (pc::keyPressed()) key = pc::readKey();
      selection = moveSelection(selection, key);
      selectorY = glideSelector(selectorY, selection);
      // The two selectors run through the cells in opposite directions.
      const int16_t top = i16(selectorY - kSelectorHalfHeight);
      const int16_t leftCell = i16(kCellWidth * phase);
      const int16_t rightCell = i16(kCellWidth * (8 - phase));
      drawSpriteOnDisplay(kLeftSelectorX, top, leftCell, 0, i16(leftCell + 30), kCellBottom, 0,
                          backBuffer);
      drawSpriteOnDisplay(kRightSelectorX, top, rightCell, 0, i16(rightCell + 30), kCellBottom, 0,
                          backBuffer);
      scaledDelay(10);
      if (frameCounter == 32767) frameCounter = 0;
    } while (key != kEnter && key != kEscape);

    if (levelNumber == 0) levelNumber = 1;
    if (key == kEscape) return;
    switch (selection) {
      case kStartGame:
        flushKeyboard();
        runDownWipe(static_cast<uint16_t>(nearest(10 * frameDelayFactor)));
        frontEnd.startGame(levelNumber);
        break;
      case kOptions: optionsScreen(levelNumber, frontEnd); break;
      case kHelp: helpScreen(frontEnd); break;
      case kAbout: aboutScreen(frontEnd); break;
      default: return;  // "exit"
    }
  }
}
