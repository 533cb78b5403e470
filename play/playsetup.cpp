// The set-up of one attempt: the level is read, its world picture and palette
// prepared (first attempt only), the obstacles drawn into the background, the field
// revealed column by column, the side panel and the minimap made ready, and the
// play state built. A retry reuses the picture and palette and skips every pause.
#include <string>

#include "gfxcore/filenames.h"
#include "gfxcore/font.h"
#include "gfxcore/palette.h"
#include "gfxcore/picture.h"
#include "gfxcore/primitives.h"
#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "gfxcore/typeahead.h"
#include "platform/pc.h"
#include "play/cellcodes.h"
#include "play/playfield.h"
#include "play/playpanel.h"
#include "play/playstate.h"
#include "play/worldpicture.h"

namespace {

constexpr uint8_t kRetryEntry = 1;
constexpr uint8_t kFirstOfRunEntry = 3;

const char* paletteFileOf(uint8_t flags) {
  const bool shift = testBit(flags, PaletteShift);
  const bool choice = testBit(flags, PaletteChoice);
  if (!shift) return choice ? "zorpal1.pal" : "zorpal.pal";
  return choice ? "zorpfx.pal" : "zorpfx1.pal";
}

void drawCounterDigits(uint8_t unitsRow, uint8_t tensRow) {
  blitAdd(kCounterUnits.x, kCounterUnits.y, kDigitStripLeft, unitsRow, kDigitStripRight,
          static_cast<int16_t>(unitsRow + kDigitHeight - 1), 0, backBuffer, display);
  blitAdd(kCounterTens.x, kCounterTens.y, kDigitStripLeft, tensRow, kDigitStripRight,
          static_cast<int16_t>(tensRow + kDigitHeight - 1), 0, backBuffer, display);
}

// Obstacles go into the background, so that every later redraw of a cell from the
// backBuffer shows them; each becomes its play value. Until the tiles' own colours
// are set at the end of the set-up, the minimap marks obstacles in one colour and
// shows the background elsewhere.
void drawObstacles(PlayState& state) {
  for (int x = 1; x <= kGridWidth; ++x) {
    for (int y = 1; y <= kGridHeight; ++y) {
      uint8_t& cell = state.grid.at(x, y);
      if (isObstacleCode(cell)) {
        const uint8_t block =
            cell == kCodeColourBlock ? static_cast<uint8_t>(Random(kColourBlocks)) : 0;
        drawTile(cell, block, cellLeft(x), cellTop(y), backBuffer, backBuffer);
        cell = playValueOf(cell);
        setMinimap(x, y, kMinimapObstacleColour);
      } else {
        setMinimap(x, y, getPixel(cellLeft(x), cellTop(y), backBuffer));
      }
    }
  }
}

// The picture marks fire and water with their first colour; each pixel starts at a
// random colour of its range, so that the palette animation makes them flicker.
void scatterFireAndWater() {
  for (int16_t x = kFieldArea.x1; x <= kFieldArea.x2; ++x) {
    for (int16_t y = kFieldArea.y1; y <= kFieldArea.y2; ++y) {
      const uint8_t p = getPixel(x, y, backBuffer);
      if (p == kFireColour) {
        putPixel(x, y, static_cast<uint8_t>(kFireColour + Random(kFireColours)), backBuffer);
      } else if (p == kWaterColour) {
        putPixel(x, y, static_cast<uint8_t>(kWaterColour + Random(kWaterColours)), backBuffer);
      }
    }
  }
}

// The field appears column by column. A waiting key (left unread, the flush at the
// end drops it) takes out the remaining pauses; a retry has none.
void revealField(bool paced) {
  for (int16_t x = kFieldArea.x1; x <= kFieldArea.x2; ++x) {
    if (paced && !pc::keyPressed()) scaledDelay(10);
    showRect(x, kFieldArea.y1, x, kFieldArea.y2, backBuffer);
  }
}

// A level without a time limit has no use for the time panel: two curtains close
// it from both sides. A timed one gets its captions, drawn with the font loaded
// into a corner of the backBuffer that the play no longer reads.
void prepareTimePanel(bool timed, const std::string& dataPrefix) {
  const PictureRect& panel = kTimePanel;
  if (!timed) {
    for (int16_t i = 1; i <= kCurtainSteps; ++i) {
      fillRect(panel.x1, panel.y1, static_cast<int16_t>(panel.x1 + i), panel.y2, kCurtainColour,
               display);
      fillRect(static_cast<int16_t>(panel.x2 - i), panel.y1, panel.x2, panel.y2, kCurtainColour,
               display);
      if (!pc::keyPressed()) scaledDelay(30);
    }
    return;
  }
  fillRect(panel.x1, panel.y1, panel.x2, panel.y2, 0, display);
  loadFont(dataPrefix + "temp.gly", kPanelFont.x, kPanelFont.y, backBuffer);
  for (const PanelCaption& caption : kTimeCaptions) {
    drawTextCentredGlow(caption.text, kPanelFont.x, kPanelFont.y, panel.x1, panel.x2, caption.y,
                        caption.spacing, 1, 1, kPanelTextColour, backBuffer, display);
  }
}

// Rings that shrink onto the start cell show the player where the worm stands.
void showTargetRings(const LevelHeader& header) {
  const int16_t cx = static_cast<int16_t>(cellLeft(header.startX) + 2);
  const int16_t cy = static_cast<int16_t>(cellTop(header.startY) + 2);
  for (int16_t n = kRingFirst; n >= kRingLast; --n) {
    const int16_t radius = static_cast<int16_t>(5 * n);
    drawTargetRing(cx, cy, radius, kRingColour);
    scaledDelay(40);
    eraseTargetRing(cx, cy, radius, backBuffer);
  }
}

// Pre-placed fruit is drawn on the display only, not into the background, since
// eating it must leave the background behind; it becomes its play value. Fruit and
// obstacles then get their tiles' colours on the minimap.
void placeFruitAndColourMinimap(PlayState& state) {
  for (int x = 1; x <= kGridWidth; ++x) {
    for (int y = 1; y <= kGridHeight; ++y) {
      uint8_t& cell = state.grid.at(x, y);
      if (isFruitCode(cell)) {
        drawTile(cell, 0, cellLeft(x), cellTop(y), backBuffer, display);
        cell = playValueOf(cell);
      }
      if (cell > kCellOldest) setMinimap(x, y, minimapColour(tileOfValue(cell), backBuffer));
    }
  }
}

}  // namespace

void setUpLevel(uint8_t entryKind, uint8_t levelNumber, uint16_t score, const PlayFiles& files,
                PlayState& state) {
  const bool full = entryKind != kRetryEntry;
  const std::string data = files.dataPrefix;
  // The fruit counter continues from the rows the last attempt left in the state,
  // which is what the screen still shows; a campaign's first level rolls it in
  // from below 0.
  const bool firstOfRun = entryKind == kFirstOfRunEntry;
  const uint8_t unitsRow = firstOfRun ? kCounterStartRow : state.unitsRow;
  const uint8_t tensRow = firstOfRun ? kCounterStartRow : state.tensRow;
  state = PlayState{};

  // Every attempt reads the level afresh: the play changes the grid it runs on.
  readLevelFile(numberedName(files.levelPrefix, levelNumber), state.header, state.grid);
  const uint8_t flags = state.header.flags;

  // A new level brings its world picture into the backBuffer and fades to its
  // palette over what the display still shows; a retry keeps both.
  if (full) {
    loadPicture(numberedName(data + "zor1.", state.header.world), backBuffer);
    loadPalette(data + paletteFileOf(flags));
    if (testBit(flags, InvertedPalette)) invertPalette();
    fadeToPalette(5);
  }

  // The backBuffer's field becomes the level's background, the one every cell is
  // redrawn from during the play.
  drawBackground(flags, backBuffer);
  drawObstacles(state);
  scatterFireAndWater();
  revealField(full);

  // The worm stands on its start cell, its head turned a random way.
  state.lastDirection = static_cast<uint8_t>(1 + Random(4));
  if (cellOnScreen(state.header.startX, state.header.startY)) {
    drawTileOver(headTile(state.lastDirection), 0, cellLeft(state.header.startX),
                 cellTop(state.header.startY), backBuffer, display);
  }

  if (full) {
    prepareTimePanel(testBit(flags, TimeLeft), data);
    showTargetRings(state.header);
  }

  placeFruitAndColourMinimap(state);

  // Keys typed during the show do not steer the worm.
  flushKeyboard();

  state.unitsRow = unitsRow;
  state.tensRow = tensRow;
  drawCounterDigits(state.unitsRow, state.tensRow);

  drawNumber5(kScoreNumber.x, kScoreNumber.y, score, backBuffer, worldScoreOffset(backBuffer));

  // The rest of the state starts as PlayState has it: nothing spawned or eaten,
  // standing, the clock not started.
  state.timeLimit = worldTimeLimit(backBuffer);
}
