// The rules of play shared by the play loop and the level checker.
#include "play/playrules.h"

bool eatFruit(PlayState& state, int x, int y) {
  if (!isFruitValue(cellAt(state, x, y))) return false;
  state.grid.at(x, y) = kCellEmpty;
  state.header.wormLength = static_cast<uint8_t>(state.header.wormLength + state.header.pointAdd);
  if (state.spawned != 0) --state.spawned;
  ++state.eaten;
  return true;
}

bool headEnters(PlayState& state, int x, int y) {
  const bool dies = isDeadlyValue(cellAt(state, x, y));
  if (CellGrid::contains(x, y)) state.grid.at(x, y) = kCellHead;
  return dies;
}
