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
#include "gfxcore/screen.h"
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

constexpr int16_t kFontX = 0;
constexpr int16_t kFontY = 191;

const char* const kItemTexts[] = {"start game", "options", "help", "about", "exit"};

int16_t textRow(int16_t selection) { return static_cast<int16_t>(30 * selection + 98); }
int16_t selectorCentre(int16_t selection) { return static_cast<int16_t>(30 * selection + 110); }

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
  fillScreen(1, backBuffer);
  loadFont(std::string(frontEnd.dataPrefix) + "temp.gly", kFontX, kFontY, backBuffer);
  for (int16_t selection = kFirstItem; selection <= kLastItem; ++selection) {
    const char* text = kItemTexts[selection - kFirstItem];
    const int16_t y = textRow(selection);
    drawTextCentred(text, kFontX, kFontY, 0, 319, y, 4, 2, 2, 65, backBuffer, backBuffer);
    drawTextCentred(text, kFontX, kFontY, 0, 319, i16(y + 1), 4, 2, 2, 65, backBuffer, backBuffer);
  }
  drawTextCentred("zorvik the worm", kFontX, kFontY, 0, 319, 10, 4, 2, 2, 60, backBuffer, backBuffer);
  fillRect(0, 191, 39, 199, 1, backBuffer);
  smoothFilter(1, 1, 318, 198, 0, 255, backBuffer);
  smoothFilter(1, 1, 318, 198, 0, 255, backBuffer);
  addMenuPattern(pattern, backBuffer);
  drawGlassFrame(20, 3, backBuffer);
}

// Nine animation cells of 32 x 33 pixels over rows 0 .. 32 of the buffer, cell k at
// x = 32k .. 32k + 32, in one of the seven styles.
void drawSelectorCells(uint8_t style, BufferRef buffer) {
  const double pi = std::numbers::pi;
  for (int k = 0; k < 9; ++k) {
    fillRect(i16(32 * k), 0, i16(32 * k + 32), 32, 0, buffer);
    const int16_t x0 = i16(32 * k + 15);
    const int16_t swing = i16(nearest(4 * std::cos(pi * k / 9)));
    switch (style) {
      case 0: drawCone(x0, 16, swellRadius(k), 176, buffer); break;
      case 1: drawBall(x0, 16, i16(k), i16(k), swellRadius(k), 13, buffer); break;
      case 2: drawBall(x0, i16(23 - 2 * k), 3, 3, 7, 169, buffer); break;
      case 3: drawCone(i16(x0 + swing), 15, 7, 96, buffer); break;
      case 4:
        drawCone(i16(x0 + swing), i16(15 + nearest(5 * std::sin(pi * k / 9))), 7, 208, buffer);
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
  uint8_t levelNumber = 1;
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
      const int16_t top = i16(selectorY - 16);
      drawSpriteOnDisplay(36, top, i16(32 * phase), 0, i16(32 * phase + 30), 32, 0, backBuffer);
      drawSpriteOnDisplay(253, top, i16(32 * (8 - phase)), 0, i16(32 * (8 - phase) + 30), 32, 0,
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
