// The rules of play that touch no screen: where fruit spawns, what eating a fruit
// does and how the body ages. The play loop draws what they change; the level
// checker plays levels through with the same functions.
#pragma once

#include <cstdint>

#include "play/cellcodes.h"
#include "play/playstate.h"

// Fruit spawns at x 1 .. 48 and y 1 .. 36: never in columns 49 and 50 or rows 37
// and 38.
inline constexpr int kSpawnColumns = 48;
inline constexpr int kSpawnRows = 36;
constexpr bool inSpawnArea(int x, int y) {
  return x >= 1 && x <= kSpawnColumns && y >= 1 && y <= kSpawnRows;
}

// One spawn attempt while fewer than pointNumber spawned fruits lie on the field:
// x, then y, then the kind are drawn from random (bound -> 0 .. bound - 1). An
// occupied cell means no fruit this time. True, with the cell in x and y, when a
// fruit was placed.
template <typename Random>
bool spawnFruit(PlayState& state, Random random, int& x, int& y) {
  if (state.header.pointNumber <= state.spawned) return false;
  x = 1 + static_cast<int>(random(kSpawnColumns));
  y = 1 + static_cast<int>(random(kSpawnRows));
  uint8_t& cell = state.grid.at(x, y);
  if (cell != kCellEmpty) return false;
  cell = static_cast<uint8_t>(kCellFruit + random(2));
  ++state.spawned;
  return true;
}

// Eats the fruit on cell (x, y), if there is one: the cell empties, the worm
// grows by pointAdd (modulo 256), one spawned fruit fewer lies on the field (a
// pre-placed one counts for eating all the same). True when a fruit was eaten.
bool eatFruit(PlayState& state, int x, int y);

// Ages one cell by a tick for a worm of the given length. A worm cell below 199
// grows by one; then any cell that equals the length is cleared, which is how the
// tail follows the head. The result tells the play loop what to redraw.
enum CellAgeing : uint8_t { CellUnchanged = 0, CellAged = 1, CellCleared = 2 };
inline uint8_t ageCell(uint8_t& cell, uint8_t length) {
  uint8_t change = CellUnchanged;
  if (isAgeingValue(cell)) {
    ++cell;
    change |= CellAged;
  }
  if (cell == length) {
    cell = kCellEmpty;
    change |= CellCleared;
  }
  return change;
}

// The head's step of a tick on the grid, after the move and the eating: the head
// dies on an obstacle or a worm cell (and outside the grid); otherwise its cell
// becomes the head's. True when the worm dies.
bool headEnters(PlayState& state, int x, int y);
