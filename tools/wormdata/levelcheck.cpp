// The level checker. Its play-through of a level (the route for the secret level,
// the quick player against the time limit) runs on the play library's own state
// and rules: spawning, eating, the head's step and the body's ageing.
#include "tools/wormdata/levelcheck.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <queue>

#include "mapedit/levelrules.h"
#include "play/cellcodes.h"
#include "play/playrules.h"
#include "play/playstate.h"
#include "play/worldpicture.h"
#include "tools/wormdata/canvas.h"
#include "tools/wormdata/sourcetext.h"
#include "tools/wormdata/toolrandom.h"

namespace wormdata {

namespace {

constexpr int kCells = kGridWidth * kGridHeight;
constexpr int kMaxNeeded = 99;  // the counter shows two digits

bool inGrid(int x, int y) { return x >= 1 && x <= kGridWidth && y >= 1 && y <= kGridHeight; }
int cellIndex(int x, int y) { return (x - 1) * kGridHeight + (y - 1); }
int cellX(int cell) { return cell / kGridHeight + 1; }
int cellY(int cell) { return cell % kGridHeight + 1; }

// Directions as the play loop numbers them: 1 left, 2 right, 3 up, 4 down; 0 is
// the standing worm's, which may set off any way.
constexpr int kHeadings = 5;
constexpr int kDx[kHeadings] = {0, -1, 1, 0, 0};
constexpr int kDy[kHeadings] = {0, 0, 0, -1, 1};
int reverseOf(int d) { return d == 0 ? 0 : (d == 1 ? 2 : d == 2 ? 1 : d == 3 ? 4 : 3); }

// Cells the head may enter: inside the grid and holding no obstacle. During a
// play-through only fruit comes and goes, so they stay the same.
using OpenCells = std::vector<bool>;
OpenCells openCells(const CellGrid& g) {
  OpenCells open(kCells, false);
  for (int i = 0; i < kCells; ++i) open[static_cast<size_t>(i)] = g.cells[i] <= kCodeFruitB;
  return open;
}
bool isOpen(const OpenCells& open, int x, int y) {
  return inGrid(x, y) && open[static_cast<size_t>(cellIndex(x, y))];
}
bool isFruitCell(const CellGrid& g, int cell) { return isFruitCode(g.cells[cell]); }

// Where the head is and which way it last moved: a state of the route search.
struct RouteState {
  int cell = 0;     // cellIndex of the head
  int heading = 0;  // 0 .. 4 as above
};
constexpr size_t kRouteStates = static_cast<size_t>(kCells) * kHeadings;
size_t indexOf(RouteState s) { return static_cast<size_t>(s.cell * kHeadings + s.heading); }
RouteState stateOf(size_t index) {
  return {static_cast<int>(index) / kHeadings, static_cast<int>(index) % kHeadings};
}

// Moves from one route state to every other, never reversing onto the neck.
struct Walk {
  std::vector<int> dist;       // by indexOf, -1 unreached
  std::vector<size_t> parent;  // the state before, kNoParent for the start
  static constexpr size_t kNoParent = SIZE_MAX;

  int distance(RouteState s) const { return dist.empty() ? -1 : dist[indexOf(s)]; }
  bool hasParent(RouteState s) const { return parent[indexOf(s)] != kNoParent; }
  RouteState parentOf(RouteState s) const { return stateOf(parent[indexOf(s)]); }
};

Walk walkFrom(const OpenCells& open, RouteState start) {
  Walk w;
  w.dist.assign(kRouteStates, -1);
  w.parent.assign(kRouteStates, Walk::kNoParent);
  std::queue<RouteState> q;
  w.dist[indexOf(start)] = 0;
  q.push(start);
  while (!q.empty()) {
    const RouteState st = q.front();
    q.pop();
    const int cx = cellX(st.cell), cy = cellY(st.cell);
    for (int nd = 1; nd < kHeadings; ++nd) {
      if (st.heading != 0 && nd == reverseOf(st.heading)) continue;
      const int nx = cx + kDx[nd], ny = cy + kDy[nd];
      if (!isOpen(open, nx, ny)) continue;
      const RouteState next{cellIndex(nx, ny), nd};
      if (w.dist[indexOf(next)] >= 0) continue;
      w.dist[indexOf(next)] = w.dist[indexOf(st)] + 1;
      w.parent[indexOf(next)] = indexOf(st);
      q.push(next);
    }
  }
  return w;
}

// Cells reachable from the start through open cells (the start included).
std::vector<bool> reachableCells(const Level& level) {
  std::vector<bool> seen(kCells, false);
  const LevelHeader& h = level.header;
  const OpenCells open = openCells(level.grid);
  if (!isOpen(open, h.startX, h.startY)) return seen;
  std::queue<std::pair<int, int>> q;
  q.push({h.startX, h.startY});
  seen[static_cast<size_t>(cellIndex(h.startX, h.startY))] = true;
  while (!q.empty()) {
    const auto [x, y] = q.front();
    q.pop();
    for (int d = 1; d < kHeadings; ++d) {
      const int nx = x + kDx[d], ny = y + kDy[d];
      if (!isOpen(open, nx, ny) || seen[static_cast<size_t>(cellIndex(nx, ny))]) continue;
      seen[static_cast<size_t>(cellIndex(nx, ny))] = true;
      q.push({nx, ny});
    }
  }
  return seen;
}

// The play state the set-up builds from a level: the file codes become play values.
PlayState playStateOf(const Level& level) {
  PlayState state;
  state.header = level.header;
  state.grid = level.grid;
  for (uint8_t& cell : state.grid.cells) cell = cellValueOf(cell);
  return state;
}

// One tick of the worm on the grid as the play loop runs it, the head having
// moved to (x, y): eat, step in, age the body; false when the worm dies (the
// tick still runs to its end, as in the play loop).
bool wormTick(PlayState& state, int x, int y) {
  eatFruit(state, x, y);
  const bool dies = headEnters(state, x, y);
  for (uint8_t& cell : state.grid.cells) ageCell(cell, state.header.wormLength);
  return !dies;
}

// Follows the worm along a list of cells with the play rules, stopping once
// enough fruit is eaten: the moves taken, or -1 when the head runs into the body,
// with the move that did it; and the grid the worm leaves.
struct RouteEnd {
  int moves = -1;
  int fatalMove = 0;
  CellGrid grid;
};

RouteEnd followRoute(const Level& level, const std::vector<int>& cellsVisited) {
  PlayState state = playStateOf(level);
  const int needed = level.header.pointNeeded;
  RouteEnd end;
  // The start cell's fruit is eaten in the first tick, before any key.
  wormTick(state, level.header.startX, level.header.startY);
  int moves = 0;
  bool died = false;
  for (int cell : cellsVisited) {
    if (state.eaten >= needed) break;
    ++moves;
    if (!wormTick(state, cellX(cell), cellY(cell))) {
      died = true;
      break;
    }
  }
  end.grid = state.grid;
  if (died)
    end.fatalMove = moves;
  else if (state.eaten >= needed)
    end.moves = moves;
  return end;
}

// The cells of the walk's route to end, the start's left out.
std::vector<int> pathCells(const Walk& w, RouteState end) {
  std::vector<int> cells;
  for (RouteState s = end; w.hasParent(s); s = w.parentOf(s)) cells.push_back(s.cell);
  std::reverse(cells.begin(), cells.end());
  return cells;
}

}  // namespace

// The route search: from the start, the fewest moves that eat "want" of the
// nearest fruit, over the subsets of fruit eaten so far (a bit mask) and the fruit
// and heading the worm arrives with.
namespace {

// A fruit of the search's list reached with a heading.
struct Arrival {
  int fruit = 0;
  int heading = 0;
};
size_t indexOf(Arrival a) { return static_cast<size_t>(a.fruit * kHeadings + a.heading); }
Arrival arrivalOf(size_t index) {
  return {static_cast<int>(index) / kHeadings, static_cast<int>(index) % kHeadings};
}

int nearestArrival(const Walk& w, int cell) {
  int best = -1;
  for (int d = 1; d < kHeadings; ++d) {
    const int v = w.distance({cell, d});
    if (v >= 0 && (best < 0 || v < best)) best = v;
  }
  return best;
}

}  // namespace

namespace {

// The route as the cells the head enters, found by the search; empty with
// found false when there is none.
struct RouteCells {
  bool found = false;
  std::vector<int> cells;
};

RouteCells searchFruitRoute(const Level& level) {
  const LevelHeader& h = level.header;
  const CellGrid& g = level.grid;
  const OpenCells open = openCells(g);
  RouteCells none;
  RouteCells noMoves{true, {}};
  if (!isOpen(open, h.startX, h.startY)) return none;
  const int needed = h.pointNeeded;
  const Walk fromStart = walkFrom(open, {cellIndex(h.startX, h.startY), 0});
  // The start cell's fruit comes free; the others are candidates within reach.
  const int startCell = cellIndex(h.startX, h.startY);
  const int free = isFruitCell(g, startCell) ? 1 : 0;
  if (free >= needed) return noMoves;
  std::vector<int> fruit;
  for (int i = 0; i < kCells; ++i) {
    if (i == startCell || !isFruitCell(g, i)) continue;
    if (nearestArrival(fromStart, i) >= 0) fruit.push_back(i);
  }
  const int want = needed - free;
  if (static_cast<int>(fruit.size()) < want) return none;
  // Keep the nearest few for the exact search.
  std::sort(fruit.begin(), fruit.end(), [&](int a, int b) {
    return nearestArrival(fromStart, a) < nearestArrival(fromStart, b);
  });
  constexpr size_t kExact = 14;
  if (fruit.size() > kExact) fruit.resize(kExact);
  const int n = static_cast<int>(fruit.size());
  if (n < want) return none;
  const auto fruitCell = [&fruit](int i) { return fruit[static_cast<size_t>(i)]; };
  // Walks from each fruit for each heading of arrival.
  const size_t arrivals = static_cast<size_t>(n) * kHeadings;
  std::vector<Walk> walks;
  walks.reserve(arrivals);
  for (size_t a = 0; a < arrivals; ++a) {
    const Arrival at = arrivalOf(a);
    walks.push_back(at.heading == 0 ? Walk{} : walkFrom(open, {fruitCell(at.fruit), at.heading}));
  }
  // best[mask][arrival]: fewest moves having eaten mask, standing on the fruit
  // of the arrival with its heading; from[...] the arrival before.
  std::vector<std::vector<int>> best(size_t{1} << n, std::vector<int>(arrivals, INT_MAX));
  std::vector<std::vector<int>> from(size_t{1} << n, std::vector<int>(arrivals, -1));
  for (int i = 0; i < n; ++i)
    for (int d = 1; d < kHeadings; ++d) {
      const int v = fromStart.distance({fruitCell(i), d});
      if (v >= 0) best[size_t{1} << i][indexOf(Arrival{i, d})] = v;
    }
  int answer = INT_MAX;
  size_t answerMask = 0;
  int answerArrival = -1;
  for (size_t mask = 1; mask < (size_t{1} << n); ++mask) {
    const int count = __builtin_popcountll(mask);
    for (size_t s = 0; s < arrivals; ++s) {
      const int v = best[mask][s];
      if (v == INT_MAX) continue;
      if (count >= want) {
        if (v < answer) {
          answer = v;
          answerMask = mask;
          answerArrival = static_cast<int>(s);
        }
        continue;
      }
      const Walk& w = walks[s];
      for (int j = 0; j < n; ++j) {
        if (mask & (size_t{1} << j)) continue;
        for (int e = 1; e < kHeadings; ++e) {
          const int step = w.distance({fruitCell(j), e});
          if (step < 0) continue;
          const size_t next = mask | (size_t{1} << j);
          const size_t ns = indexOf(Arrival{j, e});
          if (v + step < best[next][ns]) {
            best[next][ns] = v + step;
            from[next][ns] = static_cast<int>(s);
          }
        }
      }
    }
  }
  if (answer == INT_MAX) return none;
  // Rebuild the route cell by cell and follow it with the worm's body: a route
  // on which the worm would run into itself does not count.
  std::vector<std::pair<size_t, int>> legs;  // (mask, arrival) from last to first
  for (size_t mask = answerMask; mask != 0;) {
    legs.push_back({mask, answerArrival});
    const int prev = from[mask][static_cast<size_t>(answerArrival)];
    mask &= ~(size_t{1} << arrivalOf(static_cast<size_t>(answerArrival)).fruit);
    answerArrival = prev;
  }
  std::reverse(legs.begin(), legs.end());
  std::vector<int> cells;
  int prevArrival = -1;
  for (const auto& [mask, arrival] : legs) {
    const Arrival at = arrivalOf(static_cast<size_t>(arrival));
    const RouteState target{fruitCell(at.fruit), at.heading};
    const Walk& w = prevArrival < 0 ? fromStart : walks[static_cast<size_t>(prevArrival)];
    const std::vector<int> leg = pathCells(w, target);
    cells.insert(cells.end(), leg.begin(), leg.end());
    prevArrival = arrival;
  }
  return {true, cells};
}

}  // namespace

FruitRoute fastestFruitRouteOf(const Level& level) {
  const RouteCells route = searchFruitRoute(level);
  FruitRoute result;
  if (!route.found) return result;
  const RouteEnd end = followRoute(level, route.cells);
  result.moves = end.moves;
  result.runsIntoItself = end.fatalMove > 0;
  result.fatalMove = end.fatalMove;
  result.finalGrid = end.grid;
  const size_t taken =
      result.moves < 0 ? static_cast<size_t>(result.fatalMove) : static_cast<size_t>(result.moves);
  int x = level.header.startX, y = level.header.startY;
  for (size_t i = 0; i < taken; ++i) {
    const int cell = route.cells[i];
    for (int d = 1; d < kHeadings; ++d)
      if (x + kDx[d] == cellX(cell) && y + kDy[d] == cellY(cell))
        result.headings.push_back(static_cast<uint8_t>(d));
    x = cellX(cell);
    y = cellY(cell);
  }
  return result;
}

int fastestFruitRoute(const Level& level) { return fastestFruitRouteOf(level).moves; }

double estimatedFinishTicks(const Level& level, int games) {
  const LevelHeader& h = level.header;
  const OpenCells open = openCells(level.grid);
  if (!isOpen(open, h.startX, h.startY)) return -1;
  constexpr int kGiveUp = 20000;
  double total = 0;
  for (int game = 0; game < games; ++game) {
    ToolRandom dice{static_cast<uint32_t>(1 + 7919 * game)};
    const auto random = [&dice](int bound) { return dice.roll(bound); };
    PlayState state = playStateOf(level);
    const auto spawn = [&state, &random] {
      int x = 0, y = 0;
      spawnFruit(state, random, x, y);
    };
    int x = h.startX, y = h.startY, heading = 0;
    // The player waits a moment for the first fruit; the clock has not started.
    eatFruit(state, x, y);
    for (int wait = 0; wait < 30 && state.spawned < h.pointNumber; ++wait) spawn();
    int ticks = 0;
    while (state.eaten < h.pointNeeded && ticks < kGiveUp) {
      // Head for the nearest fruit; with none in sight keep moving, straight if possible.
      const Walk w = walkFrom(open, {cellIndex(x, y), heading});
      RouteState target{-1, 0};
      int targetDist = INT_MAX;
      for (int i = 0; i < kCells; ++i) {
        if (!isFruitValue(state.grid.cells[i])) continue;
        for (int d = 1; d < kHeadings; ++d) {
          const int v = w.distance({i, d});
          if (v > 0 && v < targetDist) {
            targetDist = v;
            target = {i, d};
          }
        }
      }
      int move = 0;
      if (target.cell >= 0) {
        RouteState s = target;
        while (w.hasParent(s) && w.hasParent(w.parentOf(s))) s = w.parentOf(s);
        move = s.heading;
      } else {
        const int order[4] = {heading == 0 ? 1 : heading, 1 + (heading + 1) % 4,
                              1 + (heading + 2) % 4, 1 + (heading + 3) % 4};
        for (int d : order)
          if (d != reverseOf(heading) && isOpen(open, x + kDx[d], y + kDy[d])) {
            move = d;
            break;
          }
        if (move == 0) return -1;
      }
      heading = move;
      x += kDx[move];
      y += kDy[move];
      spawn();
      eatFruit(state, x, y);
      ++ticks;
    }
    if (ticks >= kGiveUp) return -1;
    total += ticks;
  }
  return total / games;
}

bool checkLevel(const Level& level, const CheckOptions& options, CheckReport& report) {
  const LevelHeader& h = level.header;
  const CellGrid& g = level.grid;
  auto fault = [&](const std::string& text) { report.faults.push_back(text); };

  const int rule = levelCheckResult(h, g);
  if (rule != 0) fault("the editor's check fails with error(" + std::to_string(rule) + ")");

  for (int x = 1; x <= kGridWidth; ++x)
    for (int y = 1; y <= kGridHeight; ++y)
      if (g.at(x, y) > kCodeLastObstacle)
        fault("cell " + std::to_string(x) + " " + std::to_string(y) + " holds code " +
              std::to_string(g.at(x, y)) + ", above 56");
  int gaps = 0;
  std::string firstGap;
  for (int x = 1; x <= kGridWidth; ++x)
    for (int y = 1; y <= kGridHeight; ++y) {
      const bool border = x == 1 || x == kGridWidth || y == 1 || y == kGridHeight;
      if (border && g.at(x, y) <= kCodeFruitB && gaps++ == 0)
        firstGap = std::to_string(x) + " " + std::to_string(y);
    }
  if (gaps > 0)
    fault("the border is open at " + std::to_string(gaps) + " cells, first at " + firstGap);

  const int finalLength = h.wormLength + h.pointAdd * h.pointNeeded;
  if (finalLength > kCellOldest)
    fault("the worm grows to " + std::to_string(finalLength) + ", above 199");
  if (h.pointNeeded > kMaxNeeded)
    fault("pointNeeded " + std::to_string(h.pointNeeded) + " is above 99");

  if (inGrid(h.startX, h.startY) && g.at(h.startX, h.startY) <= kCodeFruitB) {
    const std::vector<bool> reach = reachableCells(level);
    int reachableFruit = 0, reachableSpawn = 0, reachableFree = 0, pockets = 0;
    std::string firstPocket;
    for (int x = 1; x <= kGridWidth; ++x)
      for (int y = 1; y <= kGridHeight; ++y) {
        const bool r = reach[static_cast<size_t>(cellIndex(x, y))];
        const uint8_t c = g.at(x, y);
        if (r && c <= kCodeFruitB) ++reachableFree;
        if (r && isFruitCode(c)) ++reachableFruit;
        if (inSpawnArea(x, y) && c == kCodeEmpty) {
          if (r)
            ++reachableSpawn;
          else if (pockets++ == 0)
            firstPocket = std::to_string(x) + " " + std::to_string(y);
        }
      }
    if (h.pointNumber == 0 && reachableFruit < h.pointNeeded)
      fault("only " + std::to_string(reachableFruit) + " fruit can be reached, " +
            std::to_string(h.pointNeeded) + " are needed");
    if (h.pointNumber > 0) {
      if (reachableSpawn < std::max<int>(1, h.pointNumber))
        fault("only " + std::to_string(reachableSpawn) + " reachable cells where fruit spawns");
      if (pockets > 0)
        fault(std::to_string(pockets) +
              " empty cells where fruit spawns cannot be reached, first at " + firstPocket);
    }
    if (reachableFree < finalLength - 2)
      fault("the worm at full length covers " + std::to_string(finalLength - 2) + " cells, only " +
            std::to_string(reachableFree) + " can be reached");
  }

  // The world picture and its time limit.
  std::vector<uint8_t> picture;
  const std::string worldPath =
      besideFile(options.dataDir.empty() || options.dataDir.back() == '/' ? options.dataDir
                                                                          : options.dataDir + "/",
                 "zor1." + std::to_string(h.world));
  std::string unread;
  const bool haveWorld = readFileBytes(worldPath, kPictureFileBytes, picture, unread) &&
                         picture.size() >= kPictureFileBytes;
  if (!haveWorld) fault("no world picture " + worldPath);

  const bool timed = h.flags & (1u << timeLeft);
  const bool structural = report.faults.empty();
  if (timed && haveWorld) {
    const int limit = worldTimeLimit(picture.data());
    if (limit == 0) {
      fault("timeLeft is set but world " + std::to_string(h.world) + " has no time limit");
    } else if (structural) {
      const double estimate = estimatedFinishTicks(level, 16);
      if (estimate < 0) {
        fault("a quick player cannot finish this level");
      } else {
        report.notes.push_back("time: about " + std::to_string(static_cast<int>(estimate)) +
                               " ticks needed, limit " + std::to_string(limit));
        if (estimate * kTimeSlack > limit)
          fault("the time limit of " + std::to_string(limit) +
                " ticks is too tight: a quick "
                "player needs about " +
                std::to_string(static_cast<int>(estimate)));
      }
    }
  }

  if (options.secretRoute) {
    if (h.pointNumber != 0) fault("the secret route needs fixed fruit (pointNumber 0)");
    if (!(h.flags & (1u << cantSkipLevel)))
      fault("the secret route needs cantSkipLevel, or a skip would open the secret level");
    if (h.pointNumber == 0 && structural) {
      const int moves = fastestFruitRoute(level);
      if (moves < 0) {
        fault("no route eats the fruit without the worm running into itself");
      } else {
        report.notes.push_back("secret route: " + std::to_string(moves) + " moves");
        if (moves >= kSecretTicks)
          fault("the fastest route takes " + std::to_string(moves) +
                " moves; the secret level needs under 90");
      }
    }
  }
  return report.faults.empty();
}

}  // namespace wormdata
