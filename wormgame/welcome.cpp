// The welcome screen: a landscape in perspective (sky, sun, two textured slopes
// and a valley), a worm rising out of the valley towards the viewer in eight
// frames, and the greeting typed by the worm.
#include "wormgame/welcome.h"

#include <cmath>

#include "gfxcore/decor.h"
#include "gfxcore/figures.h"
#include "gfxcore/font.h"
#include "gfxcore/palette.h"
#include "gfxcore/primitives.h"
#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "gfxcore/typetext.h"
#include "wormgame/gamepaths.h"

namespace {

constexpr uint8_t kValleyColour = 3;
constexpr int16_t kWormX = 160;
constexpr uint8_t kWormBody = 59;
constexpr uint8_t kWormEyes = 97;

// The ground's fixed noise texture: 186, 188, 190 or 192, the same for a pixel every time.
uint8_t groundColour(int16_t x, int16_t y) {
  const auto at = static_cast<uint16_t>(320 * y + x);
  return static_cast<uint8_t>(192 - 2 * wobble(3, at));
}

uint8_t skyColour(int16_t y) { return static_cast<uint8_t>(147 - y / 2); }

// Right edge of the left slope and left edge of the right slope in row y (70 .. 199).
int16_t leftSlopeEnd(int16_t y) { return static_cast<int16_t>(150 - (y - 70) / 2); }
int16_t rightSlopeStart(int16_t y) { return static_cast<int16_t>((y - 70) / 2 + 170); }

void paintGround(int16_t x1, int16_t x2, int16_t y) {
  for (int16_t x = x1; x <= x2; ++x) putPixel(x, y, groundColour(x, y), backBuffer);
}

void paintLandscape() {
  fillScreen(kValleyColour, backBuffer);
  for (int16_t y = 70; y <= 199; ++y) paintGround(0, leftSlopeEnd(y), y);
  for (int16_t y = 70; y <= 199; ++y) paintGround(rightSlopeStart(y), 319, y);
  for (int16_t y = 0; y <= 69; ++y) {
    for (int16_t x = 0; x <= 319; ++x) putPixel(x, y, skyColour(y), backBuffer);
  }
  drawCone(20, 20, 16, 30, backBuffer);
}

// Paints the animation window (x 130 .. 190) with the landscape again.
void repaintWindow() {
  for (int16_t y = 5; y <= 69; ++y) {
    for (int16_t x = 130; x <= 190; ++x) putPixel(x, y, skyColour(y), backBuffer);
  }
  for (int16_t y = 70; y <= 197; ++y) {
    paintGround(130, leftSlopeEnd(y), y);
    paintGround(rightSlopeStart(y), 190, y);
  }
}

int16_t headY(int k) { return static_cast<int16_t>(28 + nearest(7 * (5 - k / 2.0))); }
int16_t ballRadius(int k) { return static_cast<int16_t>(nearest(2.5 * k)); }
int16_t lean(double factor, int k) { return static_cast<int16_t>(nearest(factor * std::sin(k))); }

}  // namespace

void showWelcomeLandscape() {
  loadPaletteToDac(gamePaletteFile());
  setRampPalette(5, 112);
  writeDacEntry(81, 63, 63, 63);
  writeDacEntry(82, 63, 63, 63);
  readDacPalette();
  blackOutPalette();
  paintLandscape();
  repaintWindow();
  drawWormRound(kWormX, headY(2), ballRadius(2), 4, 1, lean(2, 2), kWormBody, kWormEyes,
                backBuffer);
  copyScreen(backBuffer, display);
  fadeUpToPalette(3);
}

void animateWelcomeWorm() {
  for (int k = 2; k <= 9; ++k) {
    fillRect(130, 5, 190, 199, kValleyColour, backBuffer);
    repaintWindow();
    drawWormRound(kWormX, headY(k), ballRadius(k), 4, 1, lean(5, k), kWormBody, kWormEyes,
                  backBuffer);
    copyScreen(backBuffer, display);
    scaledDelay(20);
  }
}

void welcomeScreen() {
  showWelcomeLandscape();
  animateWelcomeWorm();
  loadFont(gameFontFile(), 0, 0, backBuffer);
  typeText("WELCOME TO *THE GREAT*ADVENTURE OF", 0, 0, 20, 20, 160, 33, 22, 50, 10, backBuffer);
  typeText(" ZORVIK*THE WORM", 0, 0, 200, 25, 160, 33, 22, 50, 10, backBuffer);
  // A key pressed during the greeting is dropped here, so it does not reach the menu.
  flushKeyboard();
}
