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

// The retry remark: centred over the field (columns 5 .. 250) at row 30, its font
// strip at (274, 5) of the back buffer, beside the field.
constexpr int16_t kRemarkFontX = 274, kRemarkFontY = 5;
constexpr int16_t kFieldLeft = 5, kFieldRight = 250;
constexpr int16_t kRemarkRow = 30;
constexpr TextLook kRemarkLook{.spacing = 3, .scaleX = 1, .scaleY = 1, .colour = 120};

// The ending: two captions that glow out over the black screen, speckled ground
// along the bottom, a worm on each side and the lines they say.
constexpr int16_t kFontX = 0, kFontY = 0;
constexpr int16_t kFirstCaptionRow = 60, kSecondCaptionRow = 100;
constexpr TextLook kFirstCaptionLook{.spacing = 5, .scaleX = 3, .scaleY = 3, .colour = 48};
constexpr TextLook kSecondCaptionLook{.spacing = 5, .scaleX = 1, .scaleY = 2, .colour = 48};
// The halo grows over 90 frames around the captions.
constexpr int kGlowPasses = 90;
constexpr int16_t kGlowX = 160, kGlowY = 90, kGlowHalfWidth = 150, kGlowHalfHeight = 80;
constexpr int16_t kGroundTop = 170;  // rows 170 .. 199: colours 177 .. 192 at random
constexpr uint8_t kGroundBase = 177;
constexpr int16_t kWormRow = 53, kWormRadius = 20, kWormBalls = 4;
constexpr int16_t kLeftWormX = 50, kRightWormX = 260;
constexpr uint16_t kLetterDelayMs = 50;

struct EndingLine {
  int16_t y;
  int16_t flashX;  // the speaking worm's column
  uint8_t colour;
  const char* text;
};

// The left worm says the first two lines, the right one the rest.
constexpr std::array<EndingLine, 5> kEndingLines = {{
    {10, kLeftWormX, 20, "you are probably the best"},
    {21, kLeftWormX, 20, "player in the world"},
    {40, kRightWormX, 48, "you are probably"},
    {51, kRightWormX, 48, "the only player"},
    {62, kRightWormX, 48, "in the world"},
}};

}  // namespace

std::string retryRemark(int r) {
  if (r < 0 || r >= static_cast<int>(kRemarks.size())) return "";
  return kRemarks[static_cast<size_t>(r)];
}

void showRetryScreen() {
  const std::string remark = retryRemark(Random(32));
  loadFont(gameFontFile(), kRemarkFontX, kRemarkFontY, backBuffer);
  drawTextCentred(remark, kRemarkFontX, kRemarkFontY, kFieldLeft, kFieldRight, kRemarkRow,
                  kRemarkLook, backBuffer, display);
  // The key is left waiting; the retry set-up empties the keyboard before play.
  while (!pc::keyPressed()) {
  }
}

void showEnding() {
  fadeToBlack(3);
  fillScreen(0, display);
  loadFont(gameFontFile(), kFontX, kFontY, backBuffer);
  drawTextCentred("well done", kFontX, kFontY, kLeftColumn, kRightColumn, kFirstCaptionRow,
                  kFirstCaptionLook, backBuffer, display);
  drawTextCentred("yes this is the end", kFontX, kFontY, kLeftColumn, kRightColumn,
                  kSecondCaptionRow, kSecondCaptionLook, backBuffer, display);
  fillScreen(0, backBuffer);
  copyScreen(display, backBuffer);
  showWorkPalette();
  // Each pass is one frame of the glow: the retrace wait paces the passes and lets
  // the screen show every one of them, where they would otherwise run unseen in
  // a few milliseconds and the captions would never appear.
  for (int pass = 0; pass < kGlowPasses; ++pass) {
    haloFilter(kGlowX, kGlowY, kGlowHalfWidth, kGlowHalfHeight, 255, backBuffer);
    waitRetrace();
  }
  for (int16_t x = kLeftColumn; x <= kRightColumn; ++x) {
    for (int16_t y = kGroundTop; y <= kBottomRow; ++y) {
      putPixel(x, y, static_cast<uint8_t>(kGroundBase + Random(16)), backBuffer);
    }
  }
  // Wiggle period and amplitude (10, 5) and (20, -8); body and eye colours (59, 97), (19, 27).
  drawWormRound(kLeftWormX, kWormRow, kWormRadius, kWormBalls, 10, 5, 59, 97, backBuffer);
  drawWormRound(kRightWormX, kWormRow, kWormRadius, kWormBalls, 20, -8, 19, 27, backBuffer);
  copyScreen(backBuffer, display);
  loadFont(gameFontFile(), kFontX, kFontY, backBuffer);
  for (const EndingLine& line : kEndingLines) {
    const MouthFlash mouth{
        .x = line.flashX, .y = kWormRow, .size = kWormRadius, .delayMs = kLetterDelayMs};
    typeTextCentred(line.text, kFontX, kFontY, kLeftColumn, kRightColumn, line.y, mouth,
                    line.colour, backBuffer);
  }
}
