// The play loop: steering, the palette animation, one tick of the worm (move,
// spawn, eat, age, count) and the end of an attempt, and playLevel around them.
// The worm's body is no list: each worm cell of the grid holds its age, and a cell
// whose age reaches the current length is cleared, which is how the tail follows.
#include <cstdlib>

#include "gfxcore/palette.h"
#include "gfxcore/primitives.h"
#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "platform/pc.h"
#include "play/cellcodes.h"
#include "play/playfield.h"
#include "play/playpanel.h"
#include "play/playrules.h"
#include "play/playstate.h"
#include "play/worldpicture.h"

namespace {

constexpr uint16_t kSecretBonus = 150;
constexpr uint8_t kTypedDeathCode = 254;

void drawHead(const PlayState& state, uint8_t tile, bool over) {
  const int x = state.header.startX;
  const int y = state.header.startY;
  if (!cellOnScreen(x, y)) return;
  const int16_t px = cellLeft(x);
  const int16_t py = cellTop(y);
  if (over) {
    drawTileOver(tile, 0, px, py, backBuffer, display);
  } else {
    drawTile(tile, 0, px, py, backBuffer, display);
  }
}

// Moves a counter digit one row towards its target and redraws it when it moved.
void rollDigit(uint8_t& row, uint8_t target, PicturePoint place) {
  const auto redraw = [&row, place] {
    blitAdd(place.x, place.y, kDigitStripLeft, row, kDigitStripRight,
            static_cast<int16_t>(row + kDigitHeight - 1), 0, backBuffer, display);
  };
  if (row < target) {
    ++row;
    redraw();
  }
  if (row > target) {
    --row;
    redraw();
  }
}

void showSpawnedFruit(PlayState& state) {
  int x = 0;
  int y = 0;
  const auto random = [](int bound) { return Random(static_cast<uint16_t>(bound)); };
  if (!spawnFruit(state, random, x, y)) return;
  const uint8_t tile = tileOfValue(state.grid.at(x, y));
  drawTile(tile, 0, cellLeft(x), cellTop(y), backBuffer, display);
  setMinimap(x, y, minimapColour(tile, backBuffer));
}

// The two cells nearest the head (ages below 4) get the body tile; the minimap
// shows every worm cell in a colour that runs along the body; a cleared tail cell
// shows the background again.
void ageBody(PlayState& state) {
  const uint8_t length = state.header.wormLength;
  uint8_t* cell = state.grid.cells;
  for (int x = 1; x <= kGridWidth; ++x) {
    for (int y = 1; y <= kGridHeight; ++y, ++cell) {
      const uint8_t change = ageCell(*cell, length);
      const int16_t px = cellLeft(x);
      const int16_t py = cellTop(y);
      if (change & CellAged) {
        // The value the cell aged to, also when the same tick cleared it.
        const uint8_t v = (change & CellCleared) ? length : *cell;
        if (v < 4) drawTileOver(kBodyTile, 0, px, py, backBuffer, display);
        setMinimap(x, y, static_cast<uint8_t>(std::abs(47 - v % 94) + 1));
      }
      if (change & CellCleared) {
        showRect(px, py, static_cast<int16_t>(px + kTileSize - 1),
                 static_cast<int16_t>(py + kTileSize - 1), backBuffer);
        setMinimap(x, y, getPixel(px, py, backBuffer));
      }
    }
  }
}

}  // namespace

uint8_t cellAt(const PlayState& state, int x, int y) {
  return CellGrid::contains(x, y) ? state.grid.at(x, y) : kCellOutside;
}

uint8_t readSteering(uint8_t& direction) {
  uint8_t key = kNoKey;
  if (pc::keyPressed()) key = pc::readKey();
  if (key == 0 && pc::keyPressed()) key = pc::readKey();

  if ((direction == kLeft && key == '6') || (direction == kRight && key == '4') ||
      (direction == kUp && key == '2') || (direction == kDown && key == '8')) {
    key = kNoKey;
  }
  if (key == '4') direction = kLeft;
  if (key == '6') direction = kRight;
  if (key == '8') direction = kUp;
  if (key == '2') direction = kDown;

  if ((direction == kLeft && key == kScanRight) || (direction == kRight && key == kScanLeft) ||
      (direction == kUp && key == kScanDown) || (direction == kDown && key == kScanUp)) {
    key = kNoKey;
  }
  if (key == kScanLeft) direction = kLeft;
  if (key == kScanRight) direction = kRight;
  if (key == kScanUp) direction = kUp;
  if (key == kScanDown) direction = kDown;
  return key;
}

void animatePalette(uint8_t flags) {
  if (!testBit(flags, PaletteShift)) {
    for (uint8_t i = 0; i < kFireColours; ++i) {
      const auto red = static_cast<uint8_t>(43 + Random(20));
      const auto green = static_cast<uint8_t>(Random(40));
      const auto blue = static_cast<uint8_t>(Random(10));
      writeDacEntry(static_cast<uint8_t>(kFireColour + i), red, green, blue);
    }
    for (uint8_t i = 0; i < kWaterColours; ++i) {
      writeDacEntry(static_cast<uint8_t>(kWaterColour + i), 0, 5,
                    static_cast<uint8_t>(50 + Random(4)));
    }
    return;
  }
  uint8_t r, g, b;
  readDacEntry(1, r, g, b);
  writeDacEntry(255, r, g, b);
  for (int i = 1; i <= 255; ++i) {
    readDacEntry(static_cast<uint8_t>((i + 1) % 256), r, g, b);
    writeDacEntry(static_cast<uint8_t>(i), r, g, b);
  }
}

bool playTick(PlayState& state, uint16_t& score) {
  LevelHeader& h = state.header;

  animatePalette(h.flags);
  uint8_t key = readSteering(state.direction);
  // 255 is the tick's mark of death; a keystroke with that code (Alt and 2, 5, 5
  // on the keypad) is an ordinary key that starts the clock and does nothing else.
  if (key == kDeathKey) key = kTypedDeathCode;
  if (key == kKeyGrantStop) h.flags = setBit(h.flags, WormCanStop);
  if (key == kKeySpace && testBit(h.flags, WormCanStop)) state.direction = kStanding;
  if (key == kKeyComplete) state.eaten = h.pointNeeded;
  if (key != kNoKey) state.started = true;

  // The position is a byte pair, as the level header keeps it: leaving column 1 to
  // the left gives column 255, which lies outside the grid like column 0.
  switch (state.direction) {
    case kLeft: --h.startX; break;
    case kRight: ++h.startX; break;
    case kUp: --h.startY; break;
    case kDown: ++h.startY; break;
    default: break;
  }
  const int hx = h.startX;
  const int hy = h.startY;

  // A fruit that spawns on the cell the head just entered is eaten at once.
  showSpawnedFruit(state);

  if (score >= kSkipPrice && key == kKeyEnter && !testBit(h.flags, CantSkipLevel)) {
    state.eaten = h.pointNeeded;
    score = static_cast<uint16_t>(score - kSkipPrice);
  }

  if (eatFruit(state, hx, hy)) {
    ++score;
    drawNumber5(kScoreNumber.x, kScoreNumber.y, score, backBuffer, worldScoreOffset(backBuffer));
  }

  // Eating comes first: the last fruit eaten as the time runs out still completes
  // the level, and the death's penalty is taken as well.
  if (testBit(h.flags, TimeLeft) && state.timeLimit == state.tick) key = kDeathKey;
  if (headEnters(state, hx, hy)) key = kDeathKey;

  ageBody(state);

  const auto remaining = static_cast<uint8_t>(h.pointNeeded - state.eaten);
  rollDigit(state.unitsRow, static_cast<uint8_t>(digitTop(remaining % 10)), kCounterUnits);
  rollDigit(state.tensRow, static_cast<uint8_t>(digitTop((remaining / 10) % 10)), kCounterTens);

  if (state.direction != kStanding) state.lastDirection = state.direction;
  drawHead(state, headTile(state.lastDirection), true);

  if (testBit(h.flags, TimeLeft)) {
    drawNumber5(kTimeNumber.x, kTimeNumber.y, static_cast<uint16_t>(state.timeLimit - state.tick),
                backBuffer, 0);
  }
  if (state.started) ++state.tick;

  state.key = key;
  return key == kKeyEscape || key == kDeathKey || state.eaten >= h.pointNeeded;
}

PlayResult endAttempt(const PlayState& state, uint8_t& levelNumber, uint16_t& score,
                      const PlayFiles& files) {
  PlayResult result = PlayQuit;
  const bool died = state.key == kDeathKey;
  if (died) {
    score = static_cast<uint16_t>(score - state.eaten);
    result = PlayDied;
    if (score != 0) --score;
  }
  if (state.key == kKeyEscape) result = PlayQuit;
  if (state.eaten >= state.header.pointNeeded) {
    result = PlayCompleted;
    if (files.secretLevelRule && levelNumber == kSecretEntryLevel &&
        state.tick < kSecretTickLimit) {
      score = static_cast<uint16_t>(score + kSecretBonus);
      levelNumber = kSecretLevel;
      result = PlaySecretOpened;
    }
  }
  if (died) {
    drawHead(state, kDeathTileFirst, false);
    scaledDelay(80);
    drawHead(state, kDeathTileLast, false);
    scaledDelay(80);
  }
  return result;
}

PlayResult playLevel(uint8_t entryKind, uint8_t& levelNumber, uint16_t& score,
                     const PlayFiles& files) {
  // Kept off the stack, and from one attempt to the next: a retry or the next
  // level starts its fruit counter from the rows this one left.
  static PlayState state;
  setUpLevel(entryKind, levelNumber, score, files, state);
  bool ended = false;
  while (!ended) {
    ended = playTick(state, score);
    scaledDelay(80);
  }
  return endAttempt(state, levelNumber, score, files);
}
