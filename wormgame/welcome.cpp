// The welcome screen: a landscape in perspective (sky, sun, two textured slopes
// and a valley), a worm rising out of the valley towards the viewer in eight
// frames, and the greeting typed by the worm.
#include "wormgame/welcome.h"

#include "gfxcore/decor.h"
#include "gfxcore/figures.h"
#include "gfxcore/font.h"
#include "gfxcore/palette.h"
#include "gfxcore/primitives.h"
#include "gfxcore/programframe.h"
#include "gfxcore/realmath.h"
#include "gfxcore/screen.h"
#include "gfxcore/typeahead.h"
#include "gfxcore/typetext.h"
#include "wormgame/gamepaths.h"

namespace {

// The layout of the screen: sky above the horizon row, the two slopes below it
// leaving a valley between them, the sun at the top left, and the window in which
// the worm rises (repainted for every frame of it).
constexpr uint8_t kValleyColour = 3;
constexpr int16_t kHorizonRow = 70;  // first row of the slopes; the sky is rows 0 .. 69
constexpr int16_t kSunX = 20, kSunY = 20, kSunRadius = 16;
constexpr uint8_t kSunBase = 30;
constexpr int16_t kWindowLeft = 130, kWindowRight = 190;
constexpr int16_t kWindowTop = 5, kWindowBottom = 197;  // the rows repainted

// The worm: its column, its colours, how many balls and how fast it leans.
constexpr int16_t kWormX = 160;
constexpr uint8_t kWormBody = 59;
constexpr uint8_t kWormEyes = 97;
constexpr int16_t kWormBalls = 4;
constexpr int16_t kWormPeriod = 1;
constexpr int kFirstFrame = 2, kLastFrame = 9;  // the frames k of the rise

// The ramp palette (kind 5 on entries 113 .. 160) and two entries set to white.
constexpr uint8_t kRampKind = 5, kRampBase = 112;
constexpr uint8_t kWhiteEntries[] = {81, 82};

// The greeting, typed by the risen worm: the mouth band of a head of size 22 at
// (160, 33), close to where the last frame leaves the head (row 32, radius 23).
constexpr int16_t kFontX = 0, kFontY = 0;
constexpr MouthFlash kMouth{.x = 160, .y = 33, .size = 22, .delayMs = 50};
constexpr uint8_t kGreetingColour = 10;
constexpr int16_t kGreetingX = 20, kGreetingY = 20;  // "WELCOME TO", left of the worm
constexpr int16_t kNameX = 200, kNameY = 25;         // "ZORVIK THE WORM", right of it

// The ground's fixed noise texture: 186, 188, 190 or 192, the same for a pixel every time.
uint8_t groundColour(int16_t x, int16_t y) {
  const auto at = static_cast<uint16_t>(320 * y + x);
  return static_cast<uint8_t>(192 - 2 * wobble(3, at));
}

uint8_t skyColour(int16_t y) { return static_cast<uint8_t>(147 - y / 2); }

// Right edge of the left slope and left edge of the right slope in row y (70 .. 199):
// the valley is columns 151 .. 169 at the horizon, and each slope gives way by one
// column every two rows further down.
int16_t leftSlopeEnd(int16_t y) { return static_cast<int16_t>(150 - (y - kHorizonRow) / 2); }
int16_t rightSlopeStart(int16_t y) { return static_cast<int16_t>((y - kHorizonRow) / 2 + 170); }

void paintGround(int16_t x1, int16_t x2, int16_t y) {
  for (int16_t x = x1; x <= x2; ++x) putPixel(x, y, groundColour(x, y), backBuffer);
}

void paintLandscape() {
  fillScreen(kValleyColour, backBuffer);
  for (int16_t y = kHorizonRow; y <= kBottomRow; ++y) paintGround(kLeftColumn, leftSlopeEnd(y), y);
  for (int16_t y = kHorizonRow; y <= kBottomRow; ++y)
    paintGround(rightSlopeStart(y), kRightColumn, y);
  for (int16_t y = kTopRow; y < kHorizonRow; ++y) {
    for (int16_t x = kLeftColumn; x <= kRightColumn; ++x) putPixel(x, y, skyColour(y), backBuffer);
  }
  drawCone(kSunX, kSunY, kSunRadius, kSunBase, backBuffer);
}

// Paints the animation window with the landscape again, the valley left as it is.
void repaintWindow() {
  for (int16_t y = kWindowTop; y < kHorizonRow; ++y) {
    for (int16_t x = kWindowLeft; x <= kWindowRight; ++x) putPixel(x, y, skyColour(y), backBuffer);
  }
  for (int16_t y = kHorizonRow; y <= kWindowBottom; ++y) {
    paintGround(kWindowLeft, leftSlopeEnd(y), y);
    paintGround(rightSlopeStart(y), kWindowRight, y);
  }
}

// Frame k of the rise: the head climbs from row 56 towards the viewer as its balls
// grow, leaning from side to side.
int16_t headY(int k) { return static_cast<int16_t>(28 + nearest(7 * (5 - k / 2.0))); }
int16_t ballRadius(int k) { return static_cast<int16_t>(nearest(2.5 * k)); }
int16_t lean(double factor, int k) { return static_cast<int16_t>(nearest(factor * sine(k))); }

}  // namespace

void showWelcomeLandscape() {
  loadPaletteToDac(gamePaletteFile());
  setRampPalette(kRampKind, kRampBase);
  for (uint8_t entry : kWhiteEntries) writeDacEntry(entry, 63, 63, 63);
  // Kept in workPalette, shown black: the picture is drawn in the dark and faded up.
  readDacPalette();
  blackOutPalette();
  paintLandscape();
  repaintWindow();
  drawWormRound(kWormX, headY(kFirstFrame), ballRadius(kFirstFrame), kWormBalls, kWormPeriod,
                lean(2, kFirstFrame), kWormBody, kWormEyes, backBuffer);
  copyScreen(backBuffer, display);
  fadeUpToPalette(3);
}

void animateWelcomeWorm() {
  for (int k = kFirstFrame; k <= kLastFrame; ++k) {
    fillRect(kWindowLeft, kWindowTop, kWindowRight, kBottomRow, kValleyColour, backBuffer);
    repaintWindow();
    drawWormRound(kWormX, headY(k), ballRadius(k), kWormBalls, kWormPeriod, lean(5, k), kWormBody,
                  kWormEyes, backBuffer);
    copyScreen(backBuffer, display);
    scaledDelay(20);
  }
}

void welcomeScreen() {
  showWelcomeLandscape();
  animateWelcomeWorm();
  loadFont(gameFontFile(), kFontX, kFontY, backBuffer);
  typeText("WELCOME TO *THE GREAT*ADVENTURE OF", kFontX, kFontY, kGreetingX, kGreetingY, kMouth,
           kGreetingColour, backBuffer);
  typeText(" ZORVIK*THE WORM", kFontX, kFontY, kNameX, kNameY, kMouth, kGreetingColour, backBuffer);
  // A key pressed during the greeting is dropped here, so it does not reach the menu.
  flushKeyboard();
}
