// The level checker.
#include "tools/wormdata/levelcheck.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <queue>

#include "tools/wormdata/sourcetext.h"

namespace wormdata {

namespace {

constexpr int kCells = kGridWidth * kGridHeight;
constexpr int kMaxLength = 199;     // above this the tail stops
constexpr int kMaxNeeded = 99;      // the counter shows two digits
constexpr int kSpawnMaxX = 48;      // fruit spawns at x 1..48, y 1..36
constexpr int kSpawnMaxY = 36;
constexpr int kMaxCode = 56;

bool inGrid(int x, int y) { return x >= 1 && x <= kGridWidth && y >= 1 && y <= kGridHeight; }
int cellIndex(int x, int y) { return (x - 1) * kGridHeight + (y - 1); }
bool isFree(const CellGrid& g, int x, int y) { return inGrid(x, y) && g.at(x, y) <= 2; }

// Directions as the play loop numbers them: 1 left, 2 right, 3 up, 4 down.
constexpr int kDx[5] = {0, -1, 1, 0, 0};
constexpr int kDy[5] = {0, 0, 0, -1, 1};
int reverseOf(int d) { return d == 0 ? 0 : (d == 1 ? 2 : d == 2 ? 1 : d == 3 ? 4 : 3); }

// Moves from one (cell, heading) to every (cell, heading), never reversing.
struct Walk {
  std::vector<int> dist;    // index cell * 5 + heading, -1 unreached
  std::vector<int> parent;  // previous state
};

Walk walkFrom(const CellGrid& g, int x, int y, int heading) {
  Walk w;
  w.dist.assign(kCells * 5, -1);
  w.parent.assign(kCells * 5, -1);
  std::queue<int> q;
  const int s = cellIndex(x, y) * 5 + heading;
  w.dist[static_cast<size_t>(s)] = 0;
  q.push(s);
  while (!q.empty()) {
    const int st = q.front();
    q.pop();
    const int cell = st / 5, d = st % 5;
    const int cx = cell / kGridHeight + 1, cy = cell % kGridHeight + 1;
    for (int nd = 1; nd <= 4; ++nd) {
      if (d != 0 && nd == reverseOf(d)) continue;
      const int nx = cx + kDx[nd], ny = cy + kDy[nd];
      if (!isFree(g, nx, ny)) continue;
      const int ns = cellIndex(nx, ny) * 5 + nd;
      if (w.dist[static_cast<size_t>(ns)] >= 0) continue;
      w.dist[static_cast<size_t>(ns)] = w.dist[static_cast<size_t>(st)] + 1;
      w.parent[static_cast<size_t>(ns)] = st;
      q.push(ns);
    }
  }
  return w;
}

// Cells reachable from the start through free cells (the start included).
std::vector<bool> reachableCells(const Level& level) {
  std::vector<bool> seen(kCells, false);
  const LevelHeader& h = level.header;
  if (!isFree(level.grid, h.startX, h.startY)) return seen;
  std::queue<std::pair<int, int>> q;
  q.push({h.startX, h.startY});
  seen[static_cast<size_t>(cellIndex(h.startX, h.startY))] = true;
  while (!q.empty()) {
    const auto [x, y] = q.front();
    q.pop();
    for (int d = 1; d <= 4; ++d) {
      const int nx = x + kDx[d], ny = y + kDy[d];
      if (!isFree(level.grid, nx, ny) || seen[static_cast<size_t>(cellIndex(nx, ny))]) continue;
      seen[static_cast<size_t>(cellIndex(nx, ny))] = true;
      q.push({nx, ny});
    }
  }
  return seen;
}

// Follows the worm along a list of states, as the play loop ages its body,
// stopping once enough fruit is eaten; returns the moves taken or -1 when the
// head runs into the body.
int followRoute(const Level& level, const std::vector<int>& cellsVisited) {
  std::vector<int> age(kCells, 0);
  std::vector<uint8_t> cells(level.grid.cells, level.grid.cells + kCells);
  int length = level.header.wormLength;
  int eaten = 0;
  const int needed = level.header.pointNeeded;
  int head = cellIndex(level.header.startX, level.header.startY);
  auto tick = [&](int cell) {
    if (cells[static_cast<size_t>(cell)] == 1 || cells[static_cast<size_t>(cell)] == 2) {
      cells[static_cast<size_t>(cell)] = 0;
      length += level.header.pointAdd;
      ++eaten;
    }
    if (age[static_cast<size_t>(cell)] > 2) return false;
    age[static_cast<size_t>(cell)] = 1;
    for (int i = 0; i < kCells; ++i) {
      int& a = age[static_cast<size_t>(i)];
      if (a > 0 && a < 199) ++a;
      if (a == length) a = 0;
    }
    return true;
  };
  // The start cell's fruit is eaten in the first tick, before any key.
  tick(head);
  int moves = 0;
  for (int cell : cellsVisited) {
    if (eaten >= needed) break;
    head = cell;
    ++moves;
    if (!tick(head)) return -1;
  }
  return eaten >= needed ? moves : -1;
}

std::vector<int> pathCells(const Walk& w, int endState) {
  std::vector<int> cells;
  for (int s = endState; w.parent[static_cast<size_t>(s)] >= 0; s = w.parent[static_cast<size_t>(s)])
    cells.push_back(s / 5);
  std::reverse(cells.begin(), cells.end());
  return cells;
}

uint16_t worldTimeLimit(const std::vector<uint8_t>& picture) {
  return static_cast<uint16_t>(256 * picture[159 * 320 + 317] + picture[159 * 320 + 318]);
}

// A small generator with the play loop's use: bound -> 0 .. bound - 1.
struct Dice {
  uint32_t state;
  int roll(int bound) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<uint32_t>(bound));
  }
};

}  // namespace

int editorCheckRule(const LevelHeader& h, const CellGrid& g) {
  int result = 0;
  if (h.pointNeeded == 0) result = 1;
  int points = 0;
  for (int i = 0; i < kCells; ++i)
    if (g.cells[i] == 1 || g.cells[i] == 2) ++points;
  if (h.pointNumber == 0 && points < h.pointNeeded) result = 2;
  const bool inside = inGrid(h.startX, h.startY);
  if (inside && g.at(h.startX, h.startY) > 2) result = 3;
  if (h.wormLength < 3) result = 4;
  const bool onBorder = !inside || h.startX == 1 || h.startX == kGridWidth || h.startY == 1 ||
                        h.startY == kGridHeight;
  if (!onBorder && g.at(h.startX - 1, h.startY) > 2 && g.at(h.startX + 1, h.startY) > 2 &&
      g.at(h.startX, h.startY - 1) > 2 && g.at(h.startX, h.startY + 1) > 2)
    result = 5;
  if (onBorder) result = 6;
  return result;
}

int fastestFruitRoute(const Level& level) {
  const LevelHeader& h = level.header;
  const CellGrid& g = level.grid;
  if (!isFree(g, h.startX, h.startY)) return -1;
  const int needed = h.pointNeeded;
  const Walk fromStart = walkFrom(g, h.startX, h.startY, 0);
  auto bestDist = [](const Walk& w, int cell, int& state) {
    int best = -1;
    for (int d = 1; d <= 4; ++d) {
      const int v = w.dist[static_cast<size_t>(cell * 5 + d)];
      if (v >= 0 && (best < 0 || v < best)) {
        best = v;
        state = cell * 5 + d;
      }
    }
    return best;
  };
  // The start cell's fruit comes free; the others are candidates within reach.
  const int startCell = cellIndex(h.startX, h.startY);
  int free = (g.cells[startCell] == 1 || g.cells[startCell] == 2) ? 1 : 0;
  if (free >= needed) return 0;
  std::vector<int> fruit;
  for (int i = 0; i < kCells; ++i) {
    if (i == startCell || (g.cells[i] != 1 && g.cells[i] != 2)) continue;
    int state = 0;
    const int d = bestDist(fromStart, i, state);
    if (d >= 0) fruit.push_back(i);
  }
  const int want = needed - free;
  if (static_cast<int>(fruit.size()) < want) return -1;
  // Keep the nearest few for the exact search.
  std::sort(fruit.begin(), fruit.end(), [&](int a, int b) {
    int s = 0;
    return bestDist(fromStart, a, s) < bestDist(fromStart, b, s);
  });
  constexpr size_t kExact = 14;
  if (fruit.size() > kExact) fruit.resize(kExact);
  const int n = static_cast<int>(fruit.size());
  if (n < want) return -1;
  // Walks from each fruit for each heading of arrival.
  std::vector<Walk> walks;
  walks.reserve(static_cast<size_t>(n) * 5);
  for (int i = 0; i < n; ++i)
    for (int d = 0; d < 5; ++d)
      walks.push_back(d == 0 ? Walk{} : walkFrom(g, fruit[static_cast<size_t>(i)] / kGridHeight + 1,
                                                 fruit[static_cast<size_t>(i)] % kGridHeight + 1, d));
  // best[mask][i*5+d]: fewest moves having eaten mask, standing on fruit i, heading d.
  const size_t states = static_cast<size_t>(n) * 5;
  std::vector<std::vector<int>> best(size_t{1} << n, std::vector<int>(states, INT_MAX));
  std::vector<std::vector<int>> from(size_t{1} << n, std::vector<int>(states, -1));
  for (int i = 0; i < n; ++i)
    for (int d = 1; d <= 4; ++d) {
      const int v = fromStart.dist[static_cast<size_t>(fruit[static_cast<size_t>(i)] * 5 + d)];
      if (v >= 0) best[size_t{1} << i][static_cast<size_t>(i * 5 + d)] = v;
    }
  int answer = INT_MAX;
  size_t answerMask = 0;
  int answerState = -1;
  for (size_t mask = 1; mask < (size_t{1} << n); ++mask) {
    const int count = __builtin_popcountll(mask);
    for (size_t s = 0; s < states; ++s) {
      const int v = best[mask][s];
      if (v == INT_MAX) continue;
      if (count >= want) {
        if (v < answer) {
          answer = v;
          answerMask = mask;
          answerState = static_cast<int>(s);
        }
        continue;
      }
      const int i = static_cast<int>(s / 5), d = static_cast<int>(s % 5);
      const Walk& w = walks[static_cast<size_t>(i * 5 + d)];
      for (int j = 0; j < n; ++j) {
        if (mask & (size_t{1} << j)) continue;
        for (int e = 1; e <= 4; ++e) {
          const int step = w.dist[static_cast<size_t>(fruit[static_cast<size_t>(j)] * 5 + e)];
          if (step < 0) continue;
          const size_t next = mask | (size_t{1} << j);
          const size_t ns = static_cast<size_t>(j * 5 + e);
          if (v + step < best[next][ns]) {
            best[next][ns] = v + step;
            from[next][ns] = static_cast<int>(s);
          }
        }
      }
    }
  }
  if (answer == INT_MAX) return -1;
  // Rebuild the route cell by cell and follow it with the worm's body: a route
  // on which the worm would run into itself does not count.
  std::vector<std::pair<size_t, int>> legs;  // (mask, state) from last to first
  for (size_t mask = answerMask; mask != 0;) {
    legs.push_back({mask, answerState});
    const int prev = from[mask][static_cast<size_t>(answerState)];
    mask &= ~(size_t{1} << (answerState / 5));
    answerState = prev;
  }
  std::reverse(legs.begin(), legs.end());
  std::vector<int> cells;
  int prevState = -1;
  for (const auto& [mask, state] : legs) {
    const int target = fruit[static_cast<size_t>(state / 5)] * 5 + state % 5;
    const Walk& w = prevState < 0 ? fromStart : walks[static_cast<size_t>(prevState)];
    const std::vector<int> leg = pathCells(w, target);
    cells.insert(cells.end(), leg.begin(), leg.end());
    prevState = state;
  }
  return followRoute(level, cells);
}

double estimatedFinishTicks(const Level& level, int games) {
  const LevelHeader& h = level.header;
  if (!isFree(level.grid, h.startX, h.startY)) return -1;
  constexpr int kGiveUp = 20000;
  double total = 0;
  for (int game = 0; game < games; ++game) {
    Dice dice{static_cast<uint32_t>(1 + 7919 * game)};
    std::vector<uint8_t> cells(level.grid.cells, level.grid.cells + kCells);
    int spawned = 0, eaten = 0;
    auto spawn = [&]() {
      if (h.pointNumber <= spawned) return;
      const int x = 1 + dice.roll(kSpawnMaxX), y = 1 + dice.roll(kSpawnMaxY);
      uint8_t& c = cells[static_cast<size_t>(cellIndex(x, y))];
      if (c != 0) return;
      c = static_cast<uint8_t>(1 + dice.roll(2));
      ++spawned;
    };
    int x = h.startX, y = h.startY, heading = 0;
    auto eat = [&]() {
      uint8_t& c = cells[static_cast<size_t>(cellIndex(x, y))];
      if (c == 1 || c == 2) {
        c = 0;
        if (spawned > 0) --spawned;
        ++eaten;
      }
    };
    // The player waits a moment for the first fruit; the clock has not started.
    eat();
    for (int wait = 0; wait < 30 && spawned < h.pointNumber; ++wait) spawn();
    int ticks = 0;
    while (eaten < h.pointNeeded && ticks < kGiveUp) {
      // Head for the nearest fruit; with none in sight keep moving, straight if possible.
      CellGrid now;
      std::copy(cells.begin(), cells.end(), now.cells);
      const Walk w = walkFrom(now, x, y, heading);
      int target = -1, targetDist = INT_MAX;
      for (int i = 0; i < kCells; ++i) {
        if (cells[static_cast<size_t>(i)] != 1 && cells[static_cast<size_t>(i)] != 2) continue;
        for (int d = 1; d <= 4; ++d) {
          const int v = w.dist[static_cast<size_t>(i * 5 + d)];
          if (v > 0 && v < targetDist) {
            targetDist = v;
            target = i * 5 + d;
          }
        }
      }
      int move = 0;
      if (target >= 0) {
        int s = target;
        while (w.parent[static_cast<size_t>(s)] >= 0 &&
               w.parent[static_cast<size_t>(w.parent[static_cast<size_t>(s)])] >= 0)
          s = w.parent[static_cast<size_t>(s)];
        move = s % 5;
      } else {
        const int order[4] = {heading == 0 ? 1 : heading, 1 + (heading + 1) % 4, 1 + (heading + 2) % 4,
                              1 + (heading + 3) % 4};
        for (int d : order)
          if (d != reverseOf(heading) && isFree(now, x + kDx[d], y + kDy[d])) {
            move = d;
            break;
          }
        if (move == 0) return -1;
      }
      heading = move;
      x += kDx[move];
      y += kDy[move];
      spawn();
      eat();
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

  const int rule = editorCheckRule(h, g);
  if (rule != 0) fault("the editor's check fails with error(" + std::to_string(rule) + ")");

  for (int x = 1; x <= kGridWidth; ++x)
    for (int y = 1; y <= kGridHeight; ++y)
      if (g.at(x, y) > kMaxCode)
        fault("cell " + std::to_string(x) + " " + std::to_string(y) + " holds code " +
              std::to_string(g.at(x, y)) + ", above 56");
  int gaps = 0;
  std::string firstGap;
  for (int x = 1; x <= kGridWidth; ++x)
    for (int y = 1; y <= kGridHeight; ++y) {
      const bool border = x == 1 || x == kGridWidth || y == 1 || y == kGridHeight;
      if (border && g.at(x, y) <= 2 && gaps++ == 0)
        firstGap = std::to_string(x) + " " + std::to_string(y);
    }
  if (gaps > 0)
    fault("the border is open at " + std::to_string(gaps) + " cells, first at " + firstGap);

  const int finalLength = h.wormLength + h.pointAdd * h.pointNeeded;
  if (finalLength > kMaxLength)
    fault("the worm grows to " + std::to_string(finalLength) + ", above 199");
  if (h.pointNeeded > kMaxNeeded)
    fault("pointNeeded " + std::to_string(h.pointNeeded) + " is above 99");

  if (inGrid(h.startX, h.startY) && g.at(h.startX, h.startY) <= 2) {
    const std::vector<bool> reach = reachableCells(level);
    int reachableFruit = 0, reachableSpawn = 0, reachableFree = 0, pockets = 0;
    std::string firstPocket;
    for (int x = 1; x <= kGridWidth; ++x)
      for (int y = 1; y <= kGridHeight; ++y) {
        const bool r = reach[static_cast<size_t>(cellIndex(x, y))];
        const uint8_t c = g.at(x, y);
        if (r && c <= 2) ++reachableFree;
        if (r && (c == 1 || c == 2)) ++reachableFruit;
        const bool spawnArea = x <= kSpawnMaxX && y <= kSpawnMaxY;
        if (spawnArea && c == 0) {
          if (r) ++reachableSpawn;
          else if (pockets++ == 0) firstPocket = std::to_string(x) + " " + std::to_string(y);
        }
      }
    if (h.pointNumber == 0 && reachableFruit < h.pointNeeded)
      fault("only " + std::to_string(reachableFruit) + " fruit can be reached, " +
            std::to_string(h.pointNeeded) + " are needed");
    if (h.pointNumber > 0) {
      if (reachableSpawn < std::max<int>(1, h.pointNumber))
        fault("only " + std::to_string(reachableSpawn) + " reachable cells where fruit spawns");
      if (pockets > 0)
        fault(std::to_string(pockets) + " empty cells where fruit spawns cannot be reached, first at " +
              firstPocket);
    }
    if (reachableFree < finalLength - 2)
      fault("the worm at full length covers " + std::to_string(finalLength - 2) +
            " cells, only " + std::to_string(reachableFree) + " can be reached");
  }

  // The world picture and its time limit.
  std::vector<uint8_t> picture;
  const std::string worldPath =
      besideFile(options.dataDir.empty() || options.dataDir.back() == '/' ? options.dataDir
                                                                          : options.dataDir + "/",
                 "zor1." + std::to_string(h.world));
  const bool haveWorld = readFileBytes(worldPath, picture) && picture.size() >= 64001;
  if (!haveWorld) fault("no world picture " + worldPath);

  const bool timed = h.flags & (1u << timeLeft);
  const bool structural = report.faults.empty();
  if (timed && haveWorld) {
    const int limit = worldTimeLimit(picture);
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
          fault("the time limit of " + std::to_string(limit) + " ticks is too tight: a quick "
                "player needs about " + std::to_string(static_cast<int>(estimate)));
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
