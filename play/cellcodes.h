// The codes of a level's cells: as the level file stores them, as the play loop
// keeps them while the worm runs, and the tiles that draw them.
#pragma once

#include <cstdint>

// File codes. A code is also the tile that draws it.
inline constexpr uint8_t kCodeEmpty = 0;
inline constexpr uint8_t kCodeFruitA = 1;
inline constexpr uint8_t kCodeFruitB = 2;
inline constexpr uint8_t kCodeFirstObstacle = 3;
inline constexpr uint8_t kCodeLastObstacle = 56;
inline constexpr uint8_t kCodeColourBlock = 22;  // an obstacle drawn in a random colour block
inline constexpr uint8_t kColourBlocks = 15;
constexpr bool isFruitCode(uint8_t code) { return code == kCodeFruitA || code == kCodeFruitB; }
// What the set-up draws as an obstacle: every code above the fruit.
constexpr bool isObstacleCode(uint8_t code) { return code > kCodeFruitB; }

// Play values. Worm cells hold their age: the head's cell holds 1 between the
// collision test and the ageing, 2 after it, and every worm cell grows by one a
// tick up to 199, where it stops ageing. A file code c is kept as c + 199
// (modulo 256): fruit 200 and 201, obstacles 202 .. 255.
inline constexpr uint8_t kCellEmpty = 0;
inline constexpr uint8_t kCellHead = 1;
inline constexpr uint8_t kCellOldest = 199;
inline constexpr uint8_t kCellFruit = 200;  // 200 and 201: the two kinds of fruit
inline constexpr uint8_t kCellWall = 202;   // 202 .. 255: obstacles
inline constexpr uint8_t kPlayValueShift = 199;
constexpr uint8_t playValueOf(uint8_t code) { return static_cast<uint8_t>(code + kPlayValueShift); }
// The play value the set-up gives a file code: an empty cell stays empty.
constexpr uint8_t cellValueOf(uint8_t code) {
  return code == kCodeEmpty ? kCellEmpty : playValueOf(code);
}
// The tile of a fruit or obstacle value.
constexpr uint8_t tileOfValue(uint8_t value) {
  return static_cast<uint8_t>(value - kPlayValueShift);
}
constexpr bool isFruitValue(uint8_t value) {
  return value == kCellFruit || value == kCellFruit + 1;
}
// A worm cell that still ages.
constexpr bool isAgeingValue(uint8_t value) { return value > kCellEmpty && value < kCellOldest; }
// The head dies on a worm cell (other than its own) or an obstacle.
constexpr bool isDeadlyValue(uint8_t value) { return value > 2; }

// The worm's own tiles: the head for direction d (1 left, 2 right, 3 up, 4 down) is
// 61 - d, the two frames of the death animation 62 then 61, the body 63.
constexpr uint8_t headTile(uint8_t direction) { return static_cast<uint8_t>(61 - direction); }
inline constexpr uint8_t kDeathTileFirst = 62;
inline constexpr uint8_t kDeathTileLast = 61;
inline constexpr uint8_t kBodyTile = 63;
