// The level checker: the editor's six rules, and what a shipped level needs to
// be playable (closed border, reachable fruit, no sealed pockets where fruit
// spawns, a world picture, a time limit that can be beaten, and for the level
// that opens the secret level a route fast enough to open it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/wormdata/levelsource.h"

namespace wormdata {

// The fewest moves from the first key press that eat pointNeeded of the fruit
// lying on the field, the worm never turning back on its neck. The route found
// is then followed with the worm's growing body; if the head would run into
// it, the result is -1, as it is when no route exists. Only the 14 fruit
// nearest the start are considered, so with more the result is an upper bound.
int fastestFruitRoute(const Level& level);

// The same route as the headings of its moves (1 left, 2 right, 3 up, 4 down, as
// the play loop numbers them), one per tick from the first key, and the grid the
// worm leaves at its end in play values. When the search found a route on which
// the worm runs into itself, moves is -1, runsIntoItself is set and the headings
// run up to fatalMove, the move that kills it; with no route at all there are none.
struct FruitRoute {
  int moves = -1;
  bool runsIntoItself = false;
  int fatalMove = 0;
  std::vector<uint8_t> headings;
  CellGrid finalGrid;
};
FruitRoute fastestFruitRouteOf(const Level& level);

// Ticks a quick, greedy player needs on average to finish the level, over a
// number of simulated games with the play loop's spawning; -1 when it cannot.
double estimatedFinishTicks(const Level& level, int games);

struct CheckOptions {
  std::string dataDir;       // where the world pictures lie
  bool secretRoute = false;  // the level must be finishable under the secret level's tick limit
};

struct CheckReport {
  std::vector<std::string> faults;
  std::vector<std::string> notes;
};

// Whether a shipped level can be played: runs every check; true when there is no fault.
bool checkPlayable(const Level& level, const CheckOptions& options, CheckReport& report);

// The time limit of a world picture in ticks, over the ticks a quick player
// needs: the slack a good player needs.
inline constexpr double kTimeSlack = 1.25;

}  // namespace wormdata
