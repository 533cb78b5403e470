// The set-up of one attempt: the level is read, its world picture and palette
// prepared (first attempt only), the obstacles drawn into the background, the field
// revealed column by column, the side panel and the minimap made ready, and the
// play state built. A retry reuses the picture and palette and skips every pause.
#include <string>

#include "gfxcore/font.h"
#include "gfxcore/palette.h"
#include "gfxcore/picture.h"
#include "gfxcore/primitives.h"
#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "platform/pc.h"
#include "play/playfield.h"
#include "play/playstate.h"

namespace {

constexpr uint8_t kRetryEntry = 1;
constexpr uint8_t kFirstOfRunEntry = 3;
constexpr uint8_t kObstacleMinimapColour = 30;
constexpr uint8_t kCurtainColour = 166;
constexpr uint8_t kPanelTextColour = 43;
constexpr uint8_t kRingColour = 32;

// Where the fruit counter stood at the end of the last attempt; kinds 1 and 2
// start rolling from there, as the counter on the screen still shows it.
uint8_t lastUnitsRow = 145;
uint8_t lastTensRow = 145;

void setMinimap(int x, int y, uint8_t colour) {
  putPixel(static_cast<int16_t>(261 + x), static_cast<int16_t>(154 + y), colour, display);
}

const char* paletteFileOf(uint8_t flags) {
  const bool shift = testBit(flags, paletteShift);
  const bool choice = testBit(flags, paletteChoice);
  if (!shift) return choice ? "zorpal1.pal" : "zorpal.pal";
  return choice ? "zorpfx.pal" : "zorpfx1.pal";
}


void drawCounterDigits(uint8_t unitsRow, uint8_t tensRow) {
  blitAdd(286, 123, 308, unitsRow, 319, static_cast<int16_t>(unitsRow + 11), 0, backBuffer,
          display);
  blitAdd(274, 123, 308, tensRow, 319, static_cast<int16_t>(tensRow + 11), 0, backBuffer,
          display);
}

}  // namespace

void rememberCounterRows(uint8_t unitsRow, uint8_t tensRow) {
  lastUnitsRow = unitsRow;
  lastTensRow = tensRow;
}

void setUpLevel(uint8_t entryKind, uint8_t levelNumber, uint16_t score, const PlayFiles& files,
                PlayState& state) {
  const bool full = entryKind != kRetryEntry;
  const std::string data = files.dataPrefix;
  state = PlayState{};

  // 1. The level file.
  readLevelFile(numberedName(files.levelPrefix, levelNumber), state.header, state.grid);
  const uint8_t flags = state.header.flags;

  // 2. The world picture and the palette, faded in over what the display shows.
  if (full) {
    loadPicture(numberedName(data + "zor1.", state.header.world), backBuffer);
    loadPalette(data + paletteFileOf(flags));
    if (testBit(flags, invertedPalette)) invertPalette();
    fadeToPalette(5);
  }

  // 3. The background.
  drawBackground(flags, backBuffer);

  // 4. Obstacles into the background; the minimap marks them until step 10.
  for (int x = 1; x <= kGridWidth; ++x) {
    for (int y = 1; y <= kGridHeight; ++y) {
      uint8_t& cell = state.grid.at(x, y);
      if (cell > 2) {
        const uint8_t block = cell == 22 ? static_cast<uint8_t>(Random(15)) : 0;
        drawTile(cell, block, static_cast<int16_t>(5 * x), static_cast<int16_t>(5 * y),
                 backBuffer, backBuffer);
        cell = static_cast<uint8_t>(cell - 57);
        setMinimap(x, y, kObstacleMinimapColour);
      } else {
        setMinimap(x, y, getPixel(static_cast<int16_t>(5 * x), static_cast<int16_t>(5 * y),
                                  backBuffer));
      }
    }
  }

  // 6. Fire and water colours start at random places of their ranges.
  for (int16_t x = 5; x <= 254; ++x) {
    for (int16_t y = 5; y <= 194; ++y) {
      const uint8_t p = getPixel(x, y, backBuffer);
      if (p == 249) {
        putPixel(x, y, static_cast<uint8_t>(249 + Random(4)), backBuffer);
      } else if (p == 253) {
        putPixel(x, y, static_cast<uint8_t>(253 + Random(3)), backBuffer);
      }
    }
  }

  // 7. Column reveal; a waiting key (left unread) drops the remaining pauses.
  for (int16_t x = 5; x <= 254; ++x) {
    if (full && !pc::keyPressed()) scaledDelay(10);
    showRect(x, 5, x, 194, backBuffer);
  }

  // 8. The standing head.
  state.lastDirection = static_cast<uint8_t>(1 + Random(4));
  if (cellOnScreen(state.header.startX, state.header.startY)) {
    drawTileOver(static_cast<uint8_t>(61 - state.lastDirection), 0,
                 static_cast<int16_t>(5 * state.header.startX),
                 static_cast<int16_t>(5 * state.header.startY), backBuffer, display);
  }

  // 9. The time panel and the rings around the start.
  if (full) {
    if (!testBit(flags, timeLeft)) {
      for (int16_t i = 1; i <= 26; ++i) {
        fillRect(262, 22, static_cast<int16_t>(262 + i), 70, kCurtainColour, display);
        fillRect(static_cast<int16_t>(313 - i), 22, 313, 70, kCurtainColour, display);
        if (!pc::keyPressed()) scaledDelay(30);
      }
    } else {
      fillRect(262, 22, 313, 70, 0, display);
      loadFont(data + "temp.gly", 270, 5, backBuffer);
      drawTextCentredGlow("time", 270, 5, 262, 313, 28, 3, 1, 1, kPanelTextColour, backBuffer,
                          display);
      drawTextCentredGlow("left", 270, 5, 262, 313, 42, 2, 1, 1, kPanelTextColour, backBuffer,
                          display);
    }
    const int16_t cx = static_cast<int16_t>(5 * state.header.startX + 2);
    const int16_t cy = static_cast<int16_t>(5 * state.header.startY + 2);
    for (int16_t n = 10; n >= 2; --n) {
      const int16_t radius = static_cast<int16_t>(5 * n);
      drawTargetRing(cx, cy, radius, kRingColour);
      scaledDelay(40);
      eraseTargetRing(cx, cy, radius, backBuffer);
    }
  }

  // 10. Pre-placed fruit, and the minimap colours of fruit and obstacles.
  for (int x = 1; x <= kGridWidth; ++x) {
    for (int y = 1; y <= kGridHeight; ++y) {
      uint8_t& cell = state.grid.at(x, y);
      if (cell == 1 || cell == 2) {
        drawTile(cell, 0, static_cast<int16_t>(5 * x), static_cast<int16_t>(5 * y), backBuffer,
                 display);
        cell = static_cast<uint8_t>(cell - 57);
      }
      if (cell > kCellOldest) {
        setMinimap(x, y, minimapColour(static_cast<uint8_t>(cell - 199), backBuffer));
      }
    }
  }

  // 11. Keys typed during the set-up are dropped.
  flushKeyboard();

  // 12. The fruit counter.
  if (entryKind == kFirstOfRunEntry) rememberCounterRows(145, 145);
  state.unitsRow = lastUnitsRow;
  state.tensRow = lastTensRow;
  drawCounterDigits(state.unitsRow, state.tensRow);

  // 13. The score.
  drawNumber5(263, 92, score, backBuffer, getPixel(319, 159, backBuffer));

  // 14. The rest of the play state: nothing spawned or eaten, standing, not started.
  state.timeLimit = static_cast<uint16_t>(256 * getPixel(317, 159, backBuffer) +
                                          getPixel(318, 159, backBuffer));
}
