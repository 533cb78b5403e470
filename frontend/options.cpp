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
#include "platform/pc.h"

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kScanUp = 72;     // "H"
constexpr uint8_t kScanDown = 80;   // "P"
constexpr uint8_t kScanLeft = 75;   // "K"
constexpr uint8_t kScanRight = 77;  // "M"

constexpr int16_t kFontX = 270;
constexpr int16_t kFontY = 190;
constexpr uint8_t kTextColour = 48;

// The speed factor moves in steps of 0.1 between these bounds. The steps are real
// additions, so a factor within this distance of a bound counts as on it.
constexpr double kFactorStep = 0.1;
constexpr double kFactorLowest = 0.2;
constexpr double kFactorHighest = 9.8;
constexpr double kFactorTolerance = 1e-6;

constexpr int16_t kBarStart = 70;
constexpr int16_t kLevelBarLast = 265;
constexpr int16_t kDelayBarLast = 266;

std::string fontPath(const FrontEnd& frontEnd) {
  return std::string(frontEnd.dataPrefix) + "temp.gly";
}

void buildOptionsPicture(const FrontEnd& frontEnd) {
  fillScreen(0, backBuffer);
  loadFont(fontPath(frontEnd), kFontX, kFontY, backBuffer);
  fillRect(2, 2, 319, 30, 10, backBuffer);
  drawTextCentred("options", kFontX, kFontY, 0, 319, 14, 12, 2, 1, kTextColour, backBuffer,
                  backBuffer);
  struct Line { const char* text; int16_t y; int16_t spacing; };
  constexpr Line lines[] = {{"level", 45, 3},
                            {"delay", 65, 3},
                            {"press enter to return", 83, 5},
                            {"use the keys to select", 114, 6},
                            {"level and speed", 132, 4}};
  for (const Line& line : lines)
    drawTextScaled(line.text, kFontX, kFontY, 12, line.y, line.spacing, 1, 1, kTextColour,
                   backBuffer, backBuffer);
  drawTextScaled("3d fx&disable", kFontX, kFontY, 12, 170, 6, 2, 2, kTextColour, backBuffer,
                 backBuffer);
  fillRect(270, 190, 312, 198, 0, backBuffer);
  spreadFilter(0, 0, 319, 199, 255, backBuffer);
  drawFrame(20, 3, backBuffer);
}

// Colour 20 up to the value's end, colour 10 from there to the bar's last column;
// the boundary column belongs to colour 10.
void drawBars(uint8_t levelNumber) {
  const int16_t levelEnd = levelBarEnd(levelNumber);
  fillRect(kBarStart, 47, levelEnd, 52, 20, display);
  fillRect(levelEnd, 47, kLevelBarLast, 52, 10, display);
  const auto delayEnd = static_cast<int16_t>(kBarStart + nearest(20 * frameDelayFactor));
  fillRect(kBarStart, 67, delayEnd, 72, 20, display);
  fillRect(delayEnd, 67, kDelayBarLast, 72, 10, display);
}

}  // namespace

// Up to level 39 the bar is 5 pixels a level. A level count above 39 (the test
// player's bound can reach 255) would run the bar past its box into the next rows,
// so it stops at the box's last column.
int16_t levelBarEnd(uint8_t levelNumber) {
  const int end = kBarStart + 5 * levelNumber;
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
  drawTextCentredGlow("loading", kFontX, kFontY, 0, 319, 90, 4, 3, 2, kTextColour, backBuffer,
                      display);
  flushKeyboard();
}
