// The level checker. Its play-through of a level (the route for the secret level,
// the quick player against the time limit) runs on the play library's own state
// and rules: spawning, eating, the head's step and the body's ageing.
#include "tools/wormdata/playability.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <queue>

#include "gfxcore/primitives.h"
#include "mapedit/levelrules.h"
#include "play/cellcodes.h"
#include "play/playlevel.h"
#include "play/playpanel.h"
#include "play/playrules.h"
#include "play/playstate.h"
#include "play/worldpicture.h"
#include "tools/wormdata/canvas.h"
#include "tools/wormdata/sourcetext.h"
#include "tools/wormdata/toolrandom.h"

namespace wormdata {

namespace {

constexpr int kCells = kGridCells;
int cellIndex(int x, int y) { return CellGrid::indexOf(x, y); }
int cellX(int cell) { return CellGrid::xOf(cell); }
int cellY(int cell) { return CellGrid::yOf(cell); }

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
  return CellGrid::contains(x, y) && open[static_cast<size_t>(cellIndex(x, y))];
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

// The fruit the search considers: those other than the start's that the head can
// reach, nearest first, at most kExact of them.
constexpr size_t kExact = 14;
std::vector<int> candidateFruit(const CellGrid& g, const Walk& fromStart, int startCell) {
  std::vector<int> fruit;
  for (int i = 0; i < kCells; ++i) {
    if (i == startCell || !isFruitCell(g, i)) continue;
    if (nearestArrival(fromStart, i) >= 0) fruit.push_back(i);
  }
  std::sort(fruit.begin(), fruit.end(), [&](int a, int b) {
    return nearestArrival(fromStart, a) < nearestArrival(fromStart, b);
  });
  if (fruit.size() > kExact) fruit.resize(kExact);
  return fruit;
}

// The best eating order over subsets of the candidates: best[mask][arrival] is
// the fewest moves having eaten mask, standing on the arrival's fruit with its
// heading, and from[...] the arrival before. The answer is the cheapest state
// with at least want fruit eaten.
struct EatingOrder {
  std::vector<std::vector<int>> best, from;
  int moves = INT_MAX;
  size_t mask = 0;
  int arrival = -1;
};

EatingOrder cheapestEatingOrder(const std::vector<int>& fruit, const Walk& fromStart,
                                const std::vector<Walk>& walks, int want) {
  const int n = static_cast<int>(fruit.size());
  const size_t arrivals = walks.size();
  EatingOrder o;
  o.best.assign(size_t{1} << n, std::vector<int>(arrivals, INT_MAX));
  o.from.assign(size_t{1} << n, std::vector<int>(arrivals, -1));
  for (int i = 0; i < n; ++i)
    for (int d = 1; d < kHeadings; ++d) {
      const int v = fromStart.distance({fruit[static_cast<size_t>(i)], d});
      if (v >= 0) o.best[size_t{1} << i][indexOf(Arrival{i, d})] = v;
    }
  for (size_t mask = 1; mask < (size_t{1} << n); ++mask) {
    const int count = __builtin_popcountll(mask);
    for (size_t s = 0; s < arrivals; ++s) {
      const int v = o.best[mask][s];
      if (v == INT_MAX) continue;
      if (count >= want) {
        if (v < o.moves) {
          o.moves = v;
          o.mask = mask;
          o.arrival = static_cast<int>(s);
        }
        continue;
      }
      for (int j = 0; j < n; ++j) {
        if (mask & (size_t{1} << j)) continue;
        for (int e = 1; e < kHeadings; ++e) {
          const int step = walks[s].distance({fruit[static_cast<size_t>(j)], e});
          if (step < 0) continue;
          const size_t next = mask | (size_t{1} << j);
          const size_t ns = indexOf(Arrival{j, e});
          if (v + step < o.best[next][ns]) {
            o.best[next][ns] = v + step;
            o.from[next][ns] = static_cast<int>(s);
          }
        }
      }
    }
  }
  return o;
}

// The cells the head enters along the eating order, leg by leg.
std::vector<int> cellsOfOrder(const EatingOrder& o, const std::vector<int>& fruit,
                              const Walk& fromStart, const std::vector<Walk>& walks) {
  std::vector<std::pair<size_t, int>> legs;  // (mask, arrival) from last to first
  int arrival = o.arrival;
  for (size_t mask = o.mask; mask != 0;) {
    legs.push_back({mask, arrival});
    const int prev = o.from[mask][static_cast<size_t>(arrival)];
    mask &= ~(size_t{1} << arrivalOf(static_cast<size_t>(arrival)).fruit);
    arrival = prev;
  }
  std::reverse(legs.begin(), legs.end());
  std::vector<int> cells;
  int prevArrival = -1;
  for (const auto& [mask, at] : legs) {
    const Arrival a = arrivalOf(static_cast<size_t>(at));
    const RouteState target{fruit[static_cast<size_t>(a.fruit)], a.heading};
    const Walk& w = prevArrival < 0 ? fromStart : walks[static_cast<size_t>(prevArrival)];
    const std::vector<int> leg = pathCells(w, target);
    cells.insert(cells.end(), leg.begin(), leg.end());
    prevArrival = at;
  }
  return cells;
}

RouteCells searchFruitRoute(const Level& level) {
  const LevelHeader& h = level.header;
  const CellGrid& g = level.grid;
  const OpenCells open = openCells(g);
  if (!isOpen(open, h.startX, h.startY)) return {};
  const int startCell = cellIndex(h.startX, h.startY);
  const Walk fromStart = walkFrom(open, {startCell, 0});
  // The start cell's fruit comes free; the others are candidates within reach.
  const int free = isFruitCell(g, startCell) ? 1 : 0;
  if (free >= h.pointNeeded) return {true, {}};
  const int want = h.pointNeeded - free;
  const std::vector<int> fruit = candidateFruit(g, fromStart, startCell);
  if (static_cast<int>(fruit.size()) < want) return {};
  // Walks from each fruit for each heading of arrival.
  const size_t arrivals = fruit.size() * kHeadings;
  std::vector<Walk> walks;
  walks.reserve(arrivals);
  for (size_t a = 0; a < arrivals; ++a) {
    const Arrival at = arrivalOf(a);
    walks.push_back(at.heading == 0
                        ? Walk{}
                        : walkFrom(open, {fruit[static_cast<size_t>(at.fruit)], at.heading}));
  }
  const EatingOrder order = cheapestEatingOrder(fruit, fromStart, walks, want);
  if (order.moves == INT_MAX) return {};
  // The route is then followed with the worm's body (fastestFruitRouteOf): a route
  // on which the worm would run into itself does not count.
  return {true, cellsOfOrder(order, fruit, fromStart, walks)};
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

namespace {

// What the steps of the check share: the level, the options, and the report the
// faults and notes go to.
struct Check {
  const Level& level;
  const CheckOptions& options;
  CheckReport& report;
  void fault(const std::string& text) { report.faults.push_back(text); }
  void note(const std::string& text) { report.notes.push_back(text); }
};

std::string cellName(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// The editor's six rules, as "debug" runs them.
void checkEditorRules(Check& c) {
  const int rule = levelCheckResult(c.level.header, c.level.grid);
  if (rule != 0) c.fault("the editor's check fails with error(" + std::to_string(rule) + ")");
}

// Every cell holds a code that a tile draws.
void checkCellCodes(Check& c) {
  const CellGrid& g = c.level.grid;
  for (int x = 1; x <= kGridWidth; ++x)
    for (int y = 1; y <= kGridHeight; ++y)
      if (g.at(x, y) > kCodeLastObstacle)
        c.fault("cell " + cellName(x, y) + " holds code " + std::to_string(g.at(x, y)) +
                ", above " + std::to_string(kCodeLastObstacle));
}

// The border is closed: the worm cannot leave the grid.
void checkBorder(Check& c) {
  const CellGrid& g = c.level.grid;
  int gaps = 0;
  std::string firstGap;
  for (int x = 1; x <= kGridWidth; ++x)
    for (int y = 1; y <= kGridHeight; ++y) {
      const bool border = x == 1 || x == kGridWidth || y == 1 || y == kGridHeight;
      if (border && g.at(x, y) <= kCodeFruitB && gaps++ == 0) firstGap = cellName(x, y);
    }
  if (gaps > 0)
    c.fault("the border is open at " + std::to_string(gaps) + " cells, first at " + firstGap);
}

int finalLengthOf(const LevelHeader& h) { return h.wormLength + h.pointAdd * h.pointNeeded; }

// The worm's cells age up to kCellOldest, and the fruit counter shows two digits.
void checkLimits(Check& c) {
  const LevelHeader& h = c.level.header;
  const int finalLength = finalLengthOf(h);
  if (finalLength > kCellOldest)
    c.fault("the worm grows to " + std::to_string(finalLength) + ", above " +
            std::to_string(kCellOldest));
  if (h.pointNeeded > kCounterMost)
    c.fault("pointNeeded " + std::to_string(h.pointNeeded) + " is above " +
            std::to_string(kCounterMost));
}

// From a start on an open cell: enough fruit, or spawning cells, within reach, no
// spawning cell sealed off, and room for the worm at its full length.
void checkReach(Check& c) {
  const LevelHeader& h = c.level.header;
  const CellGrid& g = c.level.grid;
  if (!CellGrid::contains(h.startX, h.startY) || g.at(h.startX, h.startY) > kCodeFruitB) return;
  const std::vector<bool> reach = reachableCells(c.level);
  int reachableFruit = 0, reachableSpawn = 0, reachableFree = 0, pockets = 0;
  std::string firstPocket;
  for (int x = 1; x <= kGridWidth; ++x)
    for (int y = 1; y <= kGridHeight; ++y) {
      const bool r = reach[static_cast<size_t>(cellIndex(x, y))];
      const uint8_t code = g.at(x, y);
      if (r && code <= kCodeFruitB) ++reachableFree;
      if (r && isFruitCode(code)) ++reachableFruit;
      if (inSpawnArea(x, y) && code == kCodeEmpty) {
        if (r)
          ++reachableSpawn;
        else if (pockets++ == 0)
          firstPocket = cellName(x, y);
      }
    }
  if (h.pointNumber == 0 && reachableFruit < h.pointNeeded)
    c.fault("only " + std::to_string(reachableFruit) + " fruit can be reached, " +
            std::to_string(h.pointNeeded) + " are needed");
  if (h.pointNumber > 0) {
    if (reachableSpawn < std::max<int>(1, h.pointNumber))
      c.fault("only " + std::to_string(reachableSpawn) + " reachable cells where fruit spawns");
    if (pockets > 0)
      c.fault(std::to_string(pockets) +
              " empty cells where fruit spawns cannot be reached, first at " + firstPocket);
  }
  const int finalLength = finalLengthOf(h);
  if (reachableFree < finalLength - 2)
    c.fault("the worm at full length covers " + std::to_string(finalLength - 2) + " cells, only " +
            std::to_string(reachableFree) + " can be reached");
}

// The world picture of the level, read from the data directory; empty when missing.
std::vector<uint8_t> worldPictureOf(Check& c) {
  const std::string& dir = c.options.dataDir;
  const std::string worldPath = besideFile(dir.empty() || dir.back() == '/' ? dir : dir + "/",
                                           "zor1." + std::to_string(c.level.header.world));
  std::vector<uint8_t> picture;
  std::string unread;
  if (!readFileBytes(worldPath, kPictureFileBytes, picture, unread) ||
      picture.size() < kPictureFileBytes) {
    c.fault("no world picture " + worldPath);
    picture.clear();
  }
  return picture;
}

// A timed level's world has a time limit that a quick player beats with slack.
// Only a level without structural faults is played through.
void checkTimeLimit(Check& c, const std::vector<uint8_t>& picture, bool structural) {
  const LevelHeader& h = c.level.header;
  if (!testBit(h.flags, TimeLeft) || picture.empty()) return;
  const int limit = worldTimeLimit(picture.data());
  if (limit == 0) {
    c.fault("timeLeft is set but world " + std::to_string(h.world) + " has no time limit");
    return;
  }
  if (!structural) return;
  const double estimate = estimatedFinishTicks(c.level, 16);
  if (estimate < 0) {
    c.fault("a quick player cannot finish this level");
    return;
  }
  c.note("time: about " + std::to_string(static_cast<int>(estimate)) + " ticks needed, limit " +
         std::to_string(limit));
  if (estimate * kTimeSlack > limit)
    c.fault("the time limit of " + std::to_string(limit) +
            " ticks is too tight: a quick player needs about " +
            std::to_string(static_cast<int>(estimate)));
}

// The level that opens the secret level: fixed fruit, no skipping, and a route
// that eats the fruit in fewer moves than the secret level's tick limit.
void checkSecretRoute(Check& c, bool structural) {
  const LevelHeader& h = c.level.header;
  if (h.pointNumber != 0) c.fault("the secret route needs fixed fruit (pointNumber 0)");
  if (!testBit(h.flags, CantSkipLevel))
    c.fault("the secret route needs cantSkipLevel, or a skip would open the secret level");
  if (h.pointNumber != 0 || !structural) return;
  const int moves = fastestFruitRoute(c.level);
  if (moves < 0) {
    c.fault("no route eats the fruit without the worm running into itself");
    return;
  }
  c.note("secret route: " + std::to_string(moves) + " moves");
  if (moves >= kSecretTickLimit)
    c.fault("the fastest route takes " + std::to_string(moves) +
            " moves; the secret level needs under " + std::to_string(kSecretTickLimit));
}

}  // namespace

bool checkPlayable(const Level& level, const CheckOptions& options, CheckReport& report) {
  Check c{level, options, report};
  for (void (*step)(Check&) :
       {checkEditorRules, checkCellCodes, checkBorder, checkLimits, checkReach})
    step(c);
  const std::vector<uint8_t> picture = worldPictureOf(c);
  const bool structural = report.faults.empty();
  checkTimeLimit(c, picture, structural);
  if (options.secretRoute) checkSecretRoute(c, structural);
  return report.faults.empty();
}

}  // namespace wormdata
