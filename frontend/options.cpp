// The options screen: the level the next game starts at and the game's speed, shown
// as two bars redrawn after every key.
#include <string>

#include "frontend/menu.h"
#include "frontend/menuparts.h"
#include "gfxcore/decor.h"
#include "gfxcore/font.h"
#include "gfxcore/picture.h"
#include "gfxcore/primitives.h"
#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "gfxcore/typeahead.h"
#include "platform/pc.h"

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kScanUp = 72;     // "H"
constexpr uint8_t kScanDown = 80;   // "P"
constexpr uint8_t kScanLeft = 75;   // "K"
constexpr uint8_t kScanRight = 77;  // "M"

// The font strip lies at the bottom right, blacked out again once the text is drawn.
constexpr int16_t kFontX = 270;
constexpr int16_t kFontY = 190;
constexpr int16_t kFontCoverRight = 312, kFontCoverBottom = 198;
constexpr uint8_t kTextColour = 48;

// The layout: a heading band across the top, the two labelled bars, the help lines
// below them, "3d fx&disable" near the bottom; "loading" glows in the middle on leaving.
constexpr int16_t kBandLeft = 2, kBandTop = 2, kBandBottom = 30;
constexpr uint8_t kBandColour = 10;
constexpr int16_t kHeadingRow = 14;
constexpr TextLook kHeadingLook{.spacing = 12, .scaleX = 2, .scaleY = 1, .colour = kTextColour};
constexpr int16_t kTextX = 12;
constexpr int16_t kEffectsRow = 170;
constexpr TextLook kEffectsLook{.spacing = 6, .scaleX = 2, .scaleY = 2, .colour = kTextColour};
constexpr int16_t kLoadingRow = 90;
constexpr TextLook kLoadingLook{.spacing = 4, .scaleX = 3, .scaleY = 2, .colour = kTextColour};
constexpr uint8_t kFrameColour = 20, kFrameBevel = 3;

// The speed factor moves in steps of 0.1 between these bounds. The steps are real
// additions, so a factor within this distance of a bound counts as on it.
constexpr double kFactorStep = 0.1;
constexpr double kFactorLowest = 0.2;
constexpr double kFactorHighest = 9.8;
constexpr double kFactorTolerance = 1e-6;

// The bars: colour 20 for the value, colour 10 for the rest of the bar.
constexpr int16_t kBarStart = 70;
constexpr int16_t kLevelBarLast = 265;
constexpr int16_t kDelayBarLast = 266;
constexpr int16_t kLevelBarTop = 47, kLevelBarBottom = 52;
constexpr int16_t kDelayBarTop = 67, kDelayBarBottom = 72;
constexpr uint8_t kValueColour = 20, kRestColour = 10;
constexpr int16_t kBarPixelsPerLevel = 5;
constexpr double kBarPixelsPerFactor = 20;  // a factor of 1.2 fills 24 pixels

std::string fontPath(const FrontEnd& frontEnd) {
  return std::string(frontEnd.dataPrefix) + "temp.gly";
}

void buildOptionsPicture(const FrontEnd& frontEnd) {
  fillScreen(0, backBuffer);
  loadFont(fontPath(frontEnd), kFontX, kFontY, backBuffer);
  fillRect(kBandLeft, kBandTop, kRightColumn, kBandBottom, kBandColour, backBuffer);
  drawTextCentred("options", kFontX, kFontY, kLeftColumn, kRightColumn, kHeadingRow, kHeadingLook,
                  backBuffer, backBuffer);
  // The bar labels and the help lines, at scale 1.
  struct Line {
    const char* text;
    int16_t y;
    int16_t spacing;
  };
  constexpr Line lines[] = {{"level", 45, 3},
                            {"delay", 65, 3},
                            {"press enter to return", 83, 5},
                            {"use the keys to select", 114, 6},
                            {"level and speed", 132, 4}};
  for (const Line& line : lines)
    drawTextScaled(line.text, kFontX, kFontY, kTextX, line.y, line.spacing, 1, 1, kTextColour,
                   backBuffer, backBuffer);
  drawTextScaled("3d fx&disable", kFontX, kFontY, kTextX, kEffectsRow, kEffectsLook, backBuffer,
                 backBuffer);
  fillRect(kFontX, kFontY, kFontCoverRight, kFontCoverBottom, 0, backBuffer);
  spreadFilter(kLeftColumn, kTopRow, kRightColumn, kBottomRow, 255, backBuffer);
  drawFrame(kFrameColour, kFrameBevel, backBuffer);
}

// Colour 20 up to the value's end, colour 10 from there to the bar's last column;
// the boundary column belongs to colour 10.
void drawBars(uint8_t levelNumber) {
  const int16_t levelEnd = levelBarEnd(levelNumber);
  fillRect(kBarStart, kLevelBarTop, levelEnd, kLevelBarBottom, kValueColour, display);
  fillRect(levelEnd, kLevelBarTop, kLevelBarLast, kLevelBarBottom, kRestColour, display);
  const auto delayEnd =
      static_cast<int16_t>(kBarStart + nearest(kBarPixelsPerFactor * frameDelayFactor));
  fillRect(kBarStart, kDelayBarTop, delayEnd, kDelayBarBottom, kValueColour, display);
  fillRect(delayEnd, kDelayBarTop, kDelayBarLast, kDelayBarBottom, kRestColour, display);
}

}  // namespace

// Up to level 39 the bar is 5 pixels a level. A level count above 39 (the test
// player's bound can reach 255) would run the bar past its box into the next rows,
// so it stops at the box's last column.
int16_t levelBarEnd(uint8_t levelNumber) {
  const int end = kBarStart + kBarPixelsPerLevel * levelNumber;
  return static_cast<int16_t>(end < kLevelBarLast ? end : kLevelBarLast);
}

double raiseDelayFactor(double factor) {
  return factor < kFactorHighest - kFactorTolerance ? factor + kFactorStep : factor;
}

double lowerDelayFactor(double factor) {
  return factor > kFactorLowest + kFactorTolerance ? factor - kFactorStep : factor;
}

void optionsScreen(uint8_t& levelNumber, const FrontEnd& frontEnd) {
  buildOptionsPicture(frontEnd);
  copyScreen(backBuffer, display);

  uint8_t key = 0;
  do {
    drawBars(levelNumber);
    key = pc::readKey();
    if (key == '6' || key == kScanRight) {
      if (levelNumber < frontEnd.levelBound) ++levelNumber;
    } else if (key == '4' || key == kScanLeft) {
      if (levelNumber > 1) --levelNumber;
    } else if (key == '8' || key == kScanUp) {
      frameDelayFactor = raiseDelayFactor(frameDelayFactor);
    } else if (key == '2' || key == kScanDown) {
      frameDelayFactor = lowerDelayFactor(frameDelayFactor);
    }
  } while (key != kEnter && key != kEscape);

  loadFont(fontPath(frontEnd), kFontX, kFontY, backBuffer);
  drawTextCentredGlow("loading", kFontX, kFontY, kLeftColumn, kRightColumn, kLoadingRow,
                      kLoadingLook, backBuffer, display);
  flushKeyboard();
}
