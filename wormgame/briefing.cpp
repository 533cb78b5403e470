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

// A typed line: its row, its colour, its text (null for an unused line).
struct BriefingLine {
  int16_t y = 0;
  uint8_t colour = 0;
  const char* text = nullptr;
};

// A standard briefing. spread is the bound of the random lean (-spread .. spread);
// 0 means the fixed lean of fixedAmplitude.
struct StandardBriefing {
  uint8_t level = 0;
  Figure figure = Figure::Ringed;
  int16_t spread = 0;
  int16_t fixedAmplitude = 0;
  uint8_t bodyColour = 0;
  uint8_t eyeColour = 0;
  std::array<BriefingLine, 3> lines{};
};

// One row per briefing, kept as a table by hand.
// clang-format off
constexpr StandardBriefing kStandardBriefings[] = {
    {.level = 0, .figure = Figure::Ringed, .fixedAmplitude = -10, .bodyColour = 60, .eyeColour = 27,
     .lines = {{{38, 42, "YOU ARE SO GOOD"}, {52, 42, "SECRET LEVEL"}}}},
    {.level = 2, .figure = Figure::Ringed, .spread = 10, .bodyColour = 177, .eyeColour = 97,
     .lines = {{{32, 120, "NOW YOU CAN START"}, {44, 70, "COLLECT THE KEYS"},
                {56, 70, "AND ENTER THE DOOR"}}}},
    {.level = 4, .figure = Figure::Ringed, .spread = 10, .bodyColour = 163, .eyeColour = 20,
     .lines = {{{33, 135, "CHOOSE YOUR PATH"}}}},
    {.level = 5, .figure = Figure::Ringed, .spread = 10, .bodyColour = 163, .eyeColour = 20,
     .lines = {{{33, 150, "EAT THE FRUITS"}, {44, 152, "ONLY THE FRUITS"}}}},
    {.level = 8, .figure = Figure::Ringed, .spread = 10, .bodyColour = 163, .eyeColour = 20,
     .lines = {{{33, 116, "COLLECT THE PEARLS"}}}},
    {.level = 9, .figure = Figure::Cone, .spread = 10, .bodyColour = 113, .eyeColour = 113,
     .lines = {{{33, 220, "BUBBLES KILL BEWARE"}}}},
    {.level = 12, .figure = Figure::Round, .spread = 5, .bodyColour = 30, .eyeColour = 113,
     .lines = {{{33, 191, "keys and doors"}}}},
    {.level = 13, .figure = Figure::Round, .spread = 5, .bodyColour = 30, .eyeColour = 113,
     .lines = {{{33, 191, "eat to live"}}}},
    {.level = 16, .figure = Figure::Round, .spread = 5, .bodyColour = 30, .eyeColour = 30,
     .lines = {{{33, 30, "this is going to be LONG"}}}},
    {.level = 19, .figure = Figure::Cone, .spread = 5, .bodyColour = 178, .eyeColour = 30,
     .lines = {{{33, 177, "are you fast"}}}},
    {.level = 21, .figure = Figure::Cone, .spread = 5, .bodyColour = 97, .eyeColour = 118,
     .lines = {{{33, 110, "collect the diamonds"}, {44, 110, "and enter up the gate"}}}},
    {.level = 29, .figure = Figure::Round, .spread = 5, .bodyColour = 56, .eyeColour = 30,
     .lines = {{{33, 110, "dont forget"}, {44, 110, "you can stop"}}}},
    {.level = 32, .figure = Figure::Ringed, .spread = 5, .bodyColour = 97, .eyeColour = 56,
     .lines = {{{33, 110, "just eat"}, {44, 110, "BUT BE SMART"}}}},
    {.level = 34, .figure = Figure::Ringed, .spread = 5, .bodyColour = 97, .eyeColour = 56,
     .lines = {{{33, 110, "time is at the essence"}}}},
    {.level = 37, .figure = Figure::Ringed, .spread = 5, .bodyColour = 97, .eyeColour = 100,
     .lines = {{{33, 110, "just go up"}, {44, 110, "you can see the end"}}}},
};
// clang-format on

// The figure of a standard briefing stands here, five balls on a slow wiggle; its
// mouth is the patch that flashes for the typed letters.
constexpr int16_t kFigureX = 125;
constexpr int16_t kFigureY = 84;
constexpr int16_t kFigureRadius = 12;
constexpr int16_t kFigureBalls = 5;
constexpr int16_t kWigglePeriod = 100;
constexpr uint16_t kFlashDelay = 50;
constexpr MouthFlash kFigureMouth{
    .x = kFigureX, .y = kFigureY, .size = kFigureRadius, .delayMs = kFlashDelay};

// The briefings' text: the font strip at the top left of the back buffer, the lines
// centred over the field (columns 5 .. 250) or, in the five-worm scene, the screen.
constexpr int16_t kFontX = 0, kFontY = 0;
constexpr int16_t kFieldLeft = 5, kFieldRight = 250;
constexpr int16_t kCaptionRow = 33;
constexpr TextLook kCaptionLook{.spacing = 5, .scaleX = 1, .scaleY = 1};  // colour per level

// The five-worm scene: worm k (-2 .. 2) stands at column 160 + 40k with its head
// at row 84, its shadow 8 right and 8 down, and speaks line k at row 32 + 14k.
constexpr int16_t kSceneCentreX = 160, kSceneWormGap = 40;
constexpr int16_t kSceneHeadRow = 84, kSceneRadius = 12;
constexpr int16_t kShadowOffsetX = 8, kShadowRow = 92, kShadowRadius = 11;
constexpr int16_t kShadowAmount = -8;
constexpr int16_t kSceneFirstLineRow = 32, kSceneLineGap = 14;
constexpr uint8_t kSceneBackdropBase = 62;  // the briefing pattern's offsets are added to it
// The headless worm that rises in front of the middle worm: drawn into the strip of
// columns 0 .. 42 of the back buffer, then shown 108 times, one row further each time.
constexpr int16_t kRiserStripRight = 42;
constexpr int16_t kRiserFirstColumn = 2, kRiserLastColumn = 41;  // the part of it shown
constexpr int16_t kRiserX = 17, kRiserY = 122, kRiserRadius = 16, kRiserBalls = 3;
constexpr int16_t kRiserAmplitude = 10;
constexpr uint8_t kRiserColour = 64;
constexpr int16_t kRiserScreenX = 155, kRiserScreenY = 110;
constexpr int16_t kRiserSteps = 108, kRiserHeight = 90;

// The captions of level 27's briefing, glowing over the black screen.
constexpr TextLook kWellDoneLook{.spacing = 5, .scaleX = 3, .scaleY = 3, .colour = 48};
constexpr TextLook kNotTheEndLook{.spacing = 5, .scaleX = 1, .scaleY = 2, .colour = 48};

int16_t sceneWormX(int k) { return static_cast<int16_t>(kSceneCentreX + kSceneWormGap * k); }

void showStandardBriefing(const StandardBriefing& b) {
  const int16_t amplitude =
      b.spread == 0
          ? b.fixedAmplitude
          : static_cast<int16_t>(Random(static_cast<uint16_t>(2 * b.spread + 1)) - b.spread);
  switch (b.figure) {
    case Figure::Ringed:
      drawWormRinged(kFigureX, kFigureY, kFigureRadius, kFigureBalls, kWigglePeriod, amplitude,
                     b.bodyColour, b.eyeColour, display);
      break;
    case Figure::Round:
      drawWormRound(kFigureX, kFigureY, kFigureRadius, kFigureBalls, kWigglePeriod, amplitude,
                    b.bodyColour, b.eyeColour, display);
      break;
    case Figure::Cone:
      drawWormCone(kFigureX, kFigureY, kFigureRadius, kFigureBalls, kWigglePeriod, amplitude,
                   b.bodyColour, b.eyeColour, display);
      break;
  }
  loadFont(gameFontFile(), kFontX, kFontY, backBuffer);
  for (const BriefingLine& line : b.lines) {
    if (line.text == nullptr) continue;
    typeTextCentred(line.text, kFontX, kFontY, kFieldLeft, kFieldRight, line.y, kFigureMouth,
                    line.colour, backBuffer);
  }
}

void showCaption(const char* caption, uint8_t colour) {
  TextLook look = kCaptionLook;
  look.colour = colour;
  loadFont(gameFontFile(), kFontX, kFontY, backBuffer);
  drawTextCentred(caption, kFontX, kFontY, kFieldLeft, kFieldRight, kCaptionRow, look, backBuffer,
                  display);
}

// Line k (-2 .. 2) of a five-worm scene is spoken by worm k, in colour 188 + 16k.
void typeSceneLines(const std::array<const char*, 5>& lines) {
  loadFont(gameFontFile(), kFontX, kFontY, backBuffer);
  for (int k = -2; k <= 2; ++k) {
    const MouthFlash mouth{
        .x = sceneWormX(k), .y = kSceneHeadRow, .size = kSceneRadius, .delayMs = kFlashDelay};
    typeTextCentred(lines[static_cast<size_t>(k + 2)], kFontX, kFontY, kLeftColumn, kRightColumn,
                    static_cast<int16_t>(kSceneFirstLineRow + kSceneLineGap * k), mouth,
                    static_cast<uint8_t>(188 + 16 * k), backBuffer);
  }
  loadPicture(gameFramePicture(), backBuffer);
  copyScreen(backBuffer, display);
}

void showWellDoneBriefing() {
  fadeToBlack(2);
  fillScreen(0, display);
  loadFont(gameFontFile(), kFontX, kFontY, backBuffer);
  drawTextCentredGlow("well done", kFontX, kFontY, kLeftColumn, kRightColumn, 80, kWellDoneLook,
                      backBuffer, display);
  drawTextCentredGlow("no it is not the end", kFontX, kFontY, kLeftColumn, kRightColumn, 160,
                      kNotTheEndLook, backBuffer, display);
  showFiveWormScene(2);
  typeWellDone();
}

}  // namespace

void paintFiveWormBackdrop(uint8_t pattern) {
  for (int16_t x = kLeftColumn; x <= kRightColumn; ++x) {
    for (int16_t y = kTopRow; y <= kBottomRow; ++y) {
      const uint8_t value =
          briefingPattern(static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1), pattern);
      putPixel(x, y, static_cast<uint8_t>(value + kSceneBackdropBase), backBuffer);
    }
  }
  // Worm k leans by 5k; the shadows first, so that each worm lies over its own.
  for (int16_t k = -2; k <= 2; ++k) {
    drawWormShadow(static_cast<int16_t>(sceneWormX(k) + kShadowOffsetX), kShadowRow, kShadowRadius,
                   kFigureBalls, kWigglePeriod, static_cast<int16_t>(5 * k), kShadowAmount,
                   backBuffer);
  }
  for (int16_t k = -2; k <= 2; ++k) {
    drawWormRinged(sceneWormX(k), kSceneHeadRow, kSceneRadius, kFigureBalls, kWigglePeriod,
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
  fillRect(kLeftColumn, kTopRow, kRiserStripRight, kBottomRow, 0, backBuffer);
  drawWormBody(kRiserX, kRiserY, kRiserRadius, kRiserBalls, kWigglePeriod, kRiserAmplitude,
               kRiserColour, backBuffer);
  for (int16_t k = 0; k < kRiserSteps; ++k) {
    drawSpriteOnDisplay(kRiserScreenX, kRiserScreenY, kRiserFirstColumn, k, kRiserLastColumn,
                        static_cast<int16_t>(k + kRiserHeight - 1), 0, backBuffer);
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
