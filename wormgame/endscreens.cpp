// The remark written over the field after a death, and the ending after the last
// level: glowing captions, speckled ground, two worms and five typed lines.
#include "wormgame/endscreens.h"

#include <array>

#include "gfxcore/figures.h"
#include "gfxcore/font.h"
#include "gfxcore/palette.h"
#include "gfxcore/picture.h"
#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "gfxcore/typetext.h"
#include "platform/pc.h"
#include "wormgame/gamepaths.h"

namespace {

// Remarks 0 .. 16; every other draw of 0 .. 31 has none. The long remarks are
// kept whole: a remark cut off in mid-word would read as a fault.
constexpr std::array<const char*, 17> kRemarks = {
    "Try again",
    "Carry on",
    "Do not discourage",
    "You will succeed",
    "You can do it dorrel",
    "Keep trying",
    "You suck",
    "energy is a form of mass",
    "Loser",
    "This is bad",
    "dust in the wind",
    "mass is a form of energy",
    "ask me about dusk tangelo",
    "worms have spelling mistakes",
    "asta lvista",
    "ce lavi",
    "space is discrete",
};

struct EndingLine {
  int16_t y;
  int16_t flashX;
  uint8_t colour;
  const char* text;
};

// The left worm (mouth at x 50) says the first two lines, the right one (x 260) the rest.
constexpr std::array<EndingLine, 5> kEndingLines = {{
    {10, 50, 20, "you are probably the best"},
    {21, 50, 20, "player in the world"},
    {40, 260, 48, "you are probably"},
    {51, 260, 48, "the only player"},
    {62, 260, 48, "in the world"},
}};

}  // namespace

std::string retryRemark(int r) {
  if (r < 0 || r >= static_cast<int>(kRemarks.size())) return "";
  return kRemarks[static_cast<size_t>(r)];
}

void showRetryScreen() {
  const std::string remark = retryRemark(Random(32));
  loadFont(gameFontFile(), 274, 5, backBuffer);
  drawTextCentred(remark, 274, 5, 5, 250, 30, 3, 1, 1, 120, backBuffer, display);
  // The key is left waiting; the retry set-up empties the keyboard before play.
  while (!pc::keyPressed()) {
  }
}

void showEnding() {
  fadeToBlack(3);
  fillScreen(0, display);
  loadFont(gameFontFile(), 0, 0, backBuffer);
  drawTextCentred("well done", 0, 0, 0, 319, 60, 5, 3, 3, 48, backBuffer, display);
  drawTextCentred("yes this is the end", 0, 0, 0, 319, 100, 5, 1, 2, 48, backBuffer, display);
  fillScreen(0, backBuffer);
  copyScreen(display, backBuffer);
  showWorkPalette();
  // Each pass is one frame of the glow: the retrace wait paces the passes and lets
  // the screen show every one of them, where they would otherwise run unseen in
  // a few milliseconds and the captions would never appear.
  for (int pass = 0; pass < 90; ++pass) {
    haloFilter(160, 90, 150, 80, 255, backBuffer);
    waitRetrace();
  }
  for (int16_t x = 0; x <= 319; ++x) {
    for (int16_t y = 170; y <= 199; ++y) {
      putPixel(x, y, static_cast<uint8_t>(177 + Random(16)), backBuffer);
    }
  }
  drawWormRound(50, 53, 20, 4, 10, 5, 59, 97, backBuffer);
  drawWormRound(260, 53, 20, 4, 20, -8, 19, 27, backBuffer);
  copyScreen(backBuffer, display);
  loadFont(gameFontFile(), 0, 0, backBuffer);
  for (const EndingLine& line : kEndingLines) {
    typeTextCentred(line.text, 0, 0, 0, 319, line.y, line.flashX, 53, 20, 50, line.colour,
                    backBuffer);
  }
}
