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
#include "play/playfield.h"
#include "play/playstate.h"

namespace {

constexpr uint8_t kSecretEntryLevel = 4;
constexpr uint8_t kSecretLevel = 0;
constexpr uint16_t kSecretTickLimit = 90;
constexpr uint16_t kSecretBonus = 150;
constexpr uint8_t kTypedDeathCode = 254;

bool insideGrid(int x, int y) { return x >= 1 && x <= kGridWidth && y >= 1 && y <= kGridHeight; }


void setMinimap(int x, int y, uint8_t colour) {
  putPixel(static_cast<int16_t>(261 + x), static_cast<int16_t>(154 + y), colour, display);
}

void drawHead(const PlayState& state, uint8_t tile, bool over) {
  const int x = state.header.startX;
  const int y = state.header.startY;
  if (!cellOnScreen(x, y)) return;
  const auto px = static_cast<int16_t>(5 * x);
  const auto py = static_cast<int16_t>(5 * y);
  if (over) {
    drawTileOver(tile, 0, px, py, backBuffer, display);
  } else {
    drawTile(tile, 0, px, py, backBuffer, display);
  }
}

// Moves a counter digit one row towards its target and redraws it when it moved.
void rollDigit(uint8_t& row, uint8_t target, int16_t destX) {
  const auto redraw = [&row, destX] {
    blitAdd(destX, 123, 308, row, 319, static_cast<int16_t>(row + 11), 0, backBuffer, display);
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

void spawnFruit(PlayState& state) {
  if (state.header.pointNumber <= state.spawned) return;
  const int x = 1 + Random(48);
  const int y = 1 + Random(36);
  uint8_t& cell = state.grid.at(x, y);
  if (cell != kCellEmpty) return;
  cell = static_cast<uint8_t>(kCellFruit + Random(2));
  ++state.spawned;
  const auto tile = static_cast<uint8_t>(cell - 199);
  drawTile(tile, 0, static_cast<int16_t>(5 * x), static_cast<int16_t>(5 * y), backBuffer, display);
  setMinimap(x, y, minimapColour(tile, backBuffer));
}

void ageBody(PlayState& state) {
  const uint8_t length = state.header.wormLength;
  uint8_t* cell = state.grid.cells;
  for (int x = 1; x <= kGridWidth; ++x) {
    for (int y = 1; y <= kGridHeight; ++y, ++cell) {
      uint8_t v = *cell;
      if (v > 0 && v < kCellOldest) {
        ++v;
        *cell = v;
        if (v < 4) {
          drawTileOver(kBodyTile, 0, static_cast<int16_t>(5 * x), static_cast<int16_t>(5 * y),
                       backBuffer, display);
        }
        setMinimap(x, y, static_cast<uint8_t>(std::abs(47 - v % 94) + 1));
      }
      if (v == length) {
        *cell = kCellEmpty;
        const auto px = static_cast<int16_t>(5 * x);
        const auto py = static_cast<int16_t>(5 * y);
        showRect(px, py, static_cast<int16_t>(px + 4), static_cast<int16_t>(py + 4), backBuffer);
        setMinimap(x, y, getPixel(px, py, backBuffer));
      }
    }
  }
}

}  // namespace

uint8_t cellAt(const PlayState& state, int x, int y) {
  return insideGrid(x, y) ? state.grid.at(x, y) : 255;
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

  if ((direction == kLeft && key == 77) || (direction == kRight && key == 75) ||
      (direction == kUp && key == 80) || (direction == kDown && key == 72)) {
    key = kNoKey;
  }
  if (key == 75) direction = kLeft;
  if (key == 77) direction = kRight;
  if (key == 72) direction = kUp;
  if (key == 80) direction = kDown;
  return key;
}

void animatePalette(uint8_t flags) {
  if (!testBit(flags, paletteShift)) {
    for (uint8_t i = 0; i < 4; ++i) {
      const auto red = static_cast<uint8_t>(43 + Random(20));
      const auto green = static_cast<uint8_t>(Random(40));
      const auto blue = static_cast<uint8_t>(Random(10));
      writeDacEntry(static_cast<uint8_t>(249 + i), red, green, blue);
    }
    for (uint8_t i = 0; i < 3; ++i) {
      writeDacEntry(static_cast<uint8_t>(253 + i), 0, 5, static_cast<uint8_t>(50 + Random(4)));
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
  if (key == kKeyGrantStop) h.flags = setBit(h.flags, wormCanStop);
  if (key == kKeySpace && testBit(h.flags, wormCanStop)) state.direction = kStanding;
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

  spawnFruit(state);

  if (score >= kSkipPrice && key == kKeyEnter && !testBit(h.flags, cantSkipLevel)) {
    state.eaten = h.pointNeeded;
    score = static_cast<uint16_t>(score - kSkipPrice);
  }

  const uint8_t under = cellAt(state, hx, hy);
  if (under == kCellFruit || under == kCellFruit + 1) {
    ++score;
    state.grid.at(hx, hy) = kCellEmpty;
    h.wormLength = static_cast<uint8_t>(h.wormLength + h.pointAdd);
    if (state.spawned != 0) --state.spawned;
    ++state.eaten;
    drawNumber5(263, 92, score, backBuffer, getPixel(319, 159, backBuffer));
  }

  if (testBit(h.flags, timeLeft) && state.timeLimit == state.tick) key = kDeathKey;
  if (cellAt(state, hx, hy) > 2) key = kDeathKey;
  if (insideGrid(hx, hy)) state.grid.at(hx, hy) = kCellHead;

  ageBody(state);

  const auto remaining = static_cast<uint8_t>(h.pointNeeded - state.eaten);
  rollDigit(state.unitsRow, static_cast<uint8_t>(144 - 12 * (remaining % 10)), 286);
  rollDigit(state.tensRow, static_cast<uint8_t>(144 - 12 * ((remaining / 10) % 10)), 274);

  if (state.direction != kStanding) state.lastDirection = state.direction;
  drawHead(state, static_cast<uint8_t>(61 - state.lastDirection), true);

  if (testBit(h.flags, timeLeft)) {
    drawNumber5(263, 58, static_cast<uint16_t>(state.timeLimit - state.tick), backBuffer, 0);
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
    drawHead(state, 62, false);
    scaledDelay(80);
    drawHead(state, 61, false);
    scaledDelay(80);
  }
  rememberCounterRows(state.unitsRow, state.tensRow);
  return result;
}

PlayResult playLevel(uint8_t entryKind, uint8_t& levelNumber, uint16_t& score,
                     const PlayFiles& files) {
  static PlayState state;  // kept off the stack; one attempt runs at a time
  setUpLevel(entryKind, levelNumber, score, files, state);
  bool ended = false;
  while (!ended) {
    ended = playTick(state, score);
    scaledDelay(80);
  }
  return endAttempt(state, levelNumber, score, files);
}
