// Mission briefings before a new level: a speaking worm with one to three typed
// lines, a single caption, or the scene of five worms (levels 1 and 27). Most
// levels have none. Nothing here waits for a key; the level's set-up follows at
// once and rolls the new field in over whatever the briefing left on the display.
#include "wormgame/briefing.h"

#include <array>
#include <cmath>

#include "gfxcore/decor.h"
#include "gfxcore/figures.h"
#include "gfxcore/font.h"
#include "gfxcore/palette.h"
#include "gfxcore/picture.h"
#include "gfxcore/primitives.h"
#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "gfxcore/typetext.h"
#include "wormgame/gamepaths.h"

namespace {

enum class Figure { Ringed, Round, Cone };

struct BriefingLine {
  int16_t y;
  uint8_t colour;
  const char* text;
};

// A standard briefing. spread is the bound of the random lean (-spread .. spread);
// 0 means the fixed lean of fixedAmplitude.
struct StandardBriefing {
  uint8_t level;
  Figure figure;
  int16_t spread;
  int16_t fixedAmplitude;
  uint8_t bodyColour;
  uint8_t eyeColour;
  std::array<BriefingLine, 3> lines;  // unused lines have a null text
};

constexpr StandardBriefing kStandardBriefings[] = {
    {0, Figure::Ringed, 0, -10, 60, 27,
     {{{38, 42, "YOU ARE SO GOOD"}, {52, 42, "SECRET LEVEL"}, {0, 0, nullptr}}}},
    {2, Figure::Ringed, 10, 0, 177, 97,
     {{{32, 120, "NOW YOU CAN START"}, {44, 70, "COLLECT THE KEYS"}, {56, 70, "AND ENTER THE DOOR"}}}},
    {4, Figure::Ringed, 10, 0, 163, 20,
     {{{33, 135, "CHOOSE YOUR PATH"}, {0, 0, nullptr}, {0, 0, nullptr}}}},
    {5, Figure::Ringed, 10, 0, 163, 20,
     {{{33, 150, "EAT THE FRUITS"}, {44, 152, "ONLY THE FRUITS"}, {0, 0, nullptr}}}},
    {8, Figure::Ringed, 10, 0, 163, 20,
     {{{33, 116, "COLLECT THE PEARLS"}, {0, 0, nullptr}, {0, 0, nullptr}}}},
    {9, Figure::Cone, 10, 0, 113, 113,
     {{{33, 220, "BUBBLES KILL BEWARE"}, {0, 0, nullptr}, {0, 0, nullptr}}}},
    {12, Figure::Round, 5, 0, 30, 113,
     {{{33, 191, "keys and doors"}, {0, 0, nullptr}, {0, 0, nullptr}}}},
    {13, Figure::Round, 5, 0, 30, 113,
     {{{33, 191, "eat to live"}, {0, 0, nullptr}, {0, 0, nullptr}}}},
    {16, Figure::Round, 5, 0, 30, 30,
     {{{33, 30, "this is going to be LONG"}, {0, 0, nullptr}, {0, 0, nullptr}}}},
    {19, Figure::Cone, 5, 0, 178, 30,
     {{{33, 177, "are you fast"}, {0, 0, nullptr}, {0, 0, nullptr}}}},
    {21, Figure::Cone, 5, 0, 97, 118,
     {{{33, 110, "collect the diamonds"}, {44, 110, "and enter up the gate"}, {0, 0, nullptr}}}},
    {29, Figure::Round, 5, 0, 56, 30,
     {{{33, 110, "dont forget"}, {44, 110, "you can stop"}, {0, 0, nullptr}}}},
    {32, Figure::Ringed, 5, 0, 97, 56,
     {{{33, 110, "just eat"}, {44, 110, "BUT BE SMART"}, {0, 0, nullptr}}}},
    {34, Figure::Ringed, 5, 0, 97, 56,
     {{{33, 110, "time is at the essence"}, {0, 0, nullptr}, {0, 0, nullptr}}}},
    {37, Figure::Ringed, 5, 0, 97, 100,
     {{{33, 110, "just go up"}, {44, 110, "you can see the end"}, {0, 0, nullptr}}}},
};

// The figure of a standard briefing stands here; its mouth is the flash patch.
constexpr int16_t kFigureX = 125;
constexpr int16_t kFigureY = 84;
constexpr int16_t kFigureRadius = 12;
constexpr uint16_t kFlashDelay = 50;

void showStandardBriefing(const StandardBriefing& b) {
  const int16_t amplitude =
      b.spread == 0 ? b.fixedAmplitude
                    : static_cast<int16_t>(Random(static_cast<uint16_t>(2 * b.spread + 1)) - b.spread);
  switch (b.figure) {
    case Figure::Ringed:
      drawWormRinged(kFigureX, kFigureY, kFigureRadius, 5, 100, amplitude, b.bodyColour,
                     b.eyeColour, display);
      break;
    case Figure::Round:
      drawWormRound(kFigureX, kFigureY, kFigureRadius, 5, 100, amplitude, b.bodyColour,
                    b.eyeColour, display);
      break;
    case Figure::Cone:
      drawWormCone(kFigureX, kFigureY, kFigureRadius, 5, 100, amplitude, b.bodyColour,
                   b.eyeColour, display);
      break;
  }
  loadFont(gameFontFile(), 0, 0, backBuffer);
  for (const BriefingLine& line : b.lines) {
    if (line.text == nullptr) continue;
    typeTextCentred(line.text, 0, 0, 5, 250, line.y, kFigureX, kFigureY, kFigureRadius,
                    kFlashDelay, line.colour, backBuffer);
  }
}

void showCaption(const char* caption, uint8_t colour) {
  loadFont(gameFontFile(), 0, 0, backBuffer);
  drawTextCentred(caption, 0, 0, 5, 250, 33, 5, 1, 1, colour, backBuffer, display);
}

// Line k (-2 .. 2) of a five-worm scene is spoken by the worm at 160 + 40k.
void typeSceneLines(const std::array<const char*, 5>& lines) {
  loadFont(gameFontFile(), 0, 0, backBuffer);
  for (int k = -2; k <= 2; ++k) {
    typeTextCentred(lines[static_cast<size_t>(k + 2)], 0, 0, 0, 319,
                    static_cast<int16_t>(32 + 14 * k), static_cast<int16_t>(160 + 40 * k), 84, 12,
                    kFlashDelay, static_cast<uint8_t>(188 + 16 * k), backBuffer);
  }
  loadPicture(gameFramePicture(), backBuffer);
  copyScreen(backBuffer, display);
}

void showWellDoneBriefing() {
  fadeToBlack(2);
  fillScreen(0, display);
  loadFont(gameFontFile(), 0, 0, backBuffer);
  drawTextCentredGlow("well done", 0, 0, 0, 319, 80, 5, 3, 3, 48, backBuffer, display);
  drawTextCentredGlow("no it is not the end", 0, 0, 0, 319, 160, 5, 1, 2, 48, backBuffer, display);
  showFiveWormScene(2);
  typeWellDone();
}

}  // namespace

void paintFiveWormBackdrop(uint8_t pattern) {
  for (int16_t x = 0; x <= 319; ++x) {
    for (int16_t y = 0; y <= 199; ++y) {
      const uint8_t value = briefingPattern(static_cast<int16_t>(x + 1),
                                            static_cast<int16_t>(y + 1), pattern);
      putPixel(x, y, static_cast<uint8_t>(value + 62), backBuffer);
    }
  }
  for (int16_t k = -2; k <= 2; ++k) {
    drawWormShadow(static_cast<int16_t>(168 + 40 * k), 92, 11, 5, 100,
                   static_cast<int16_t>(5 * k), -8, backBuffer);
  }
  for (int16_t k = -2; k <= 2; ++k) {
    drawWormRinged(static_cast<int16_t>(160 + 40 * k), 84, 12, 5, 100,
                   static_cast<int16_t>(5 * k), static_cast<uint8_t>(177 + 16 * k), 97, backBuffer);
  }
}

void showFiveWormScene(uint8_t pattern) {
  loadPalette(gamePaletteFile());
  fadeToPalette(2);
  readDacPalette();
  paintFiveWormBackdrop(pattern);
  blackOutPalette();
  copyScreen(backBuffer, display);
  fadeUpToPalette(5);
  // A headless worm drawn into a cleared strip at the left of the backBuffer rises,
  // one row per step, out of the bottom edge in front of the middle worm.
  fillRect(0, 0, 42, 199, 0, backBuffer);
  drawWormBody(17, 122, 16, 3, 100, 10, 64, backBuffer);
  for (int16_t k = 0; k <= 107; ++k) {
    drawSpriteOnDisplay(155, 110, 2, k, 41, static_cast<int16_t>(k + 89), 0, backBuffer);
    scaledDelay(10);
  }
}

void typeFirstMission() {
  typeSceneLines({"YOUR FIRST MISSION", "IS TO GROW IN LENGTH ", "TO ACCOMPLISH THIS MISSION",
                  "EAT THE FRUITS THAT APPEAR", "GOOD LUCK"});
}

void typeWellDone() {
  typeSceneLines({"WELLDONE ZORVIK", "only few are so lifeless", "TRY TO PRESS SPACE IT WILL STOP",
                  "ALL YOUR PAIN", "YOU WILL NEED IT"});
}

void showBriefing(uint8_t levelNumber) {
  for (const StandardBriefing& b : kStandardBriefings) {
    if (b.level == levelNumber) {
      showStandardBriefing(b);
      return;
    }
  }
  switch (levelNumber) {
    case 1:
      showFiveWormScene(1);
      typeFirstMission();
      break;
    case 7: showCaption("keep eating", 90); break;
    case 27: showWellDoneBriefing(); break;
    case 38: showCaption("up up up", 100); break;
    default: break;
  }
}
