// The level checker and the play loop agree: the route the checker finds for a
// shipped level with fixed fruit, steered through the real play loop on the
// headless machine, completes the level in exactly the number of moves the
// checker counted; and a route on which the checker's worm runs into itself kills
// the play loop's worm too.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "platform/headless.h"
#include "play/playlevel.h"
#include "play/playstate.h"
#include "tools/wormdata/levelsource.h"
#include "tools/wormdata/playability.h"
#include "tools/wormdata/sourcetext.h"

using namespace wormdata;
namespace fs = std::filesystem;

namespace {

// The keypad digit that steers each heading (1 left, 2 right, 3 up, 4 down).
constexpr char kSteeringKey[5] = {0, '4', '6', '8', '2'};

struct PlayedRoute {
  bool ended = false;
  int ticks = 0;
  PlayState state;
};

// Sets level n up as the game does on a campaign's first level, then runs one tick
// a heading, pressing a key whenever the heading changes, as playLevel would with
// the key arriving in the pause before the tick.
PlayedRoute playRoute(uint8_t n, const std::vector<uint8_t>& headings) {
  pc::headless::Session session;
  allocateBackBuffer();
  setGraphicsMode();
  frameDelayFactor = 1.2;
  seedRandom(1);
  PlayedRoute played;
  uint16_t score = 0;
  setUpLevel(3, n, score, kGameFiles, played.state);
  uint8_t heading = 0;
  for (const uint8_t next : headings) {
    if (next != heading) {
      pc::headless::ScriptEvent key;
      key.timeMs = static_cast<uint64_t>(pc::headless::nowMs());
      key.keyWord = static_cast<uint8_t>(kSteeringKey[next]);
      pc::headless::addEvents({key});
      heading = next;
    }
    ++played.ticks;
    played.ended = playTick(played.state, score);
    scaledDelay(80);
    if (played.ended) break;
  }
  freeBackBuffer();
  return played;
}

// Every cell alike: worm ages, fruit left, obstacles.
void expectSameGrid(const CellGrid& played, const CellGrid& checked, int n) {
  int differ = 0;
  for (int i = 0; i < kGridWidth * kGridHeight; ++i) differ += played.cells[i] != checked.cells[i];
  EXPECT_EQ(differ, 0) << "level " << n
                       << ": cells where the checker's worm and the play loop's differ";
}

TEST(CheckerAndPlayLoop, AgreeOnTheRoutesOfTheShippedLevels) {
  const fs::path levels = WORM_LEVELS_DIR;
  const fs::path game = levels.parent_path();
  struct InGameDirectory {
    fs::path previous = fs::current_path();
    explicit InGameDirectory(const fs::path& p) { fs::current_path(p); }
    ~InGameDirectory() { fs::current_path(previous); }
  } inGame(game);

  int routes = 0;
  int collisions = 0;
  bool secretRouteChecked = false;
  for (int n = 0; n <= 39; ++n) {
    std::vector<uint8_t> bytes;
    Level level;
    std::string error;
    ASSERT_TRUE(readFileBytes("levels/zorlev." + std::to_string(n), kLevelFileBytes, bytes, error))
        << error;
    ASSERT_TRUE(decodeLevel(bytes, level));
    // Spawned fruit is random in the game; the route is only fixed for fixed fruit.
    if (level.header.pointNumber != 0) continue;
    const FruitRoute route = fastestFruitRouteOf(level);
    if (route.runsIntoItself) {
      const PlayedRoute played = playRoute(static_cast<uint8_t>(n), route.headings);
      EXPECT_TRUE(played.ended) << "level " << n << ": the worm got through";
      EXPECT_EQ(played.state.key, kDeathKey) << "level " << n << ": the worm got through";
      EXPECT_EQ(played.ticks, route.fatalMove) << "level " << n;
      expectSameGrid(played.state.grid, route.finalGrid, n);
      ++collisions;
      continue;
    }
    if (route.moves <= 0) continue;
    ASSERT_EQ(route.headings.size(), static_cast<size_t>(route.moves)) << "level " << n;
    const PlayedRoute played = playRoute(static_cast<uint8_t>(n), route.headings);
    EXPECT_TRUE(played.ended) << "level " << n << ": the route does not end the level";
    EXPECT_EQ(played.ticks, route.moves) << "level " << n;
    EXPECT_NE(played.state.key, kDeathKey) << "level " << n << ": the worm died on the route";
    EXPECT_GE(played.state.eaten, level.header.pointNeeded) << "level " << n;
    EXPECT_EQ(played.state.tick, route.moves) << "level " << n << ": ticks from the first key";
    expectSameGrid(played.state.grid, route.finalGrid, n);
    ++routes;
    if (n == 4) secretRouteChecked = true;
  }
  EXPECT_TRUE(secretRouteChecked) << "level 4, which opens the secret level, has no route";
  EXPECT_GE(routes, 2);
  EXPECT_GE(collisions, 1);
}

}  // namespace
