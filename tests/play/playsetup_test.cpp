// The set-up of an attempt: full and retry, its pauses, the field, panel, minimap
// and play state it leaves, and the files it needs.
#include <gtest/gtest.h>

#include <set>

#include "gfxcore/palette.h"
#include "gfxcore/primitives.h"
#include "gfxcore/screen.h"
#include "platform/headless.h"
#include "play/playfield.h"
#include "play/playstate.h"
#include "playfixture.h"

namespace pf = playfixture;
using pc::headless::exitCodeOf;
using pc::headless::nowMs;

namespace {

uint8_t minimapAt(int x, int y) {
  return getPixel(static_cast<int16_t>(261 + x), static_cast<int16_t>(154 + y), display);
}

// Whether display and backBuffer agree over the field, cells in skip excepted.
int fieldDifferences(const std::set<std::pair<int, int>>& skip) {
  int n = 0;
  for (int16_t x = 5; x <= 254; ++x) {
    for (int16_t y = 5; y <= 194; ++y) {
      if (skip.count({x / 5, y / 5})) continue;
      if (getPixel(x, y, display) != getPixel(x, y, backBuffer)) ++n;
    }
  }
  return n;
}

class LevelSetUp : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.writeData(world);
    grid = pf::walledGrid();
    grid.at(10, 10) = 1;
    grid.at(11, 10) = 2;
    grid.at(30, 5) = pf::kHollowTile;
    dir.writeLevel(1,
                   LevelHeader{.pointNumber = 2,
                               .pointNeeded = 5,
                               .pointAdd = 1,
                               .wormLength = 5,
                               .startX = 25,
                               .startY = 19},
                   grid);
  }
  pf::World world;
  pf::Directory dir;
  CellGrid grid;
  PlayState state;
};

TEST_F(LevelSetUp, FullSetUpBuildsFieldPanelMinimapAndState) {
  pf::Machine machine;
  fillScreen(9, display);
  setUpLevel(3, 1, 105, kTestFiles, state);

  // Play values: obstacles c + 199, fruit 200 and 201.
  EXPECT_EQ(state.grid.at(1, 1), 202);
  EXPECT_EQ(state.grid.at(30, 5), 199 + pf::kHollowTile);
  EXPECT_EQ(state.grid.at(10, 10), 200);
  EXPECT_EQ(state.grid.at(11, 10), 201);
  EXPECT_EQ(state.grid.at(20, 20), 0);
  EXPECT_EQ(state.timeLimit, 300);  // pixels 1 and 44
  EXPECT_EQ(state.unitsRow, 145);
  EXPECT_EQ(state.tensRow, 145);
  EXPECT_EQ(state.direction, kStanding);
  EXPECT_GE(state.lastDirection, 1);
  EXPECT_LE(state.lastDirection, 4);
  EXPECT_EQ(state.spawned, 0);
  EXPECT_EQ(state.eaten, 0);
  EXPECT_EQ(state.tick, 0);
  EXPECT_FALSE(state.started);

  // The background holds the obstacles, the display the whole field, fruit and head.
  EXPECT_EQ(getPixel(5, 5, backBuffer), pf::obstacleColour(3));
  EXPECT_EQ(getPixel(100, 100, backBuffer), pf::textureA(2, 2));
  EXPECT_EQ(fieldDifferences({{10, 10}, {11, 10}, {25, 19}}), 0);
  EXPECT_EQ(getPixel(52, 52, display), pf::kFruitColour[1]);
  EXPECT_EQ(getPixel(57, 52, display), pf::kFruitColour[2]);
  EXPECT_EQ(getPixel(127, 97, display), pf::kHeadColourBase + 61 - state.lastDirection - 56);
  EXPECT_EQ(getPixel(125, 95, display), getPixel(125, 95, backBuffer));  // corner shows ground

  // Minimap: tile colours for fruit and obstacles, the ground elsewhere.
  EXPECT_EQ(minimapAt(1, 1), pf::obstacleColour(3));
  EXPECT_EQ(minimapAt(30, 5), 55);
  EXPECT_EQ(minimapAt(10, 10), pf::kFruitColour[1]);
  EXPECT_EQ(minimapAt(20, 20), getPixel(100, 100, backBuffer));

  // No time limit: the curtains close the panel. The rest of the display is kept.
  for (int16_t x = 262; x <= 313; ++x) EXPECT_EQ(getPixel(x, 40, display), 166);
  EXPECT_EQ(getPixel(261, 40, display), 9);
  EXPECT_EQ(getPixel(0, 0, display), 9);

  // Fruit counter at row 145 (one below the 0) and the score with its offset.
  EXPECT_EQ(getPixel(286, 123, display), getPixel(308, 145, backBuffer));
  EXPECT_EQ(getPixel(274, 123, display), pf::digitPixel(0, 0, 1));
  EXPECT_EQ(getPixel(263 + 20 + 3, 92 + 4, display), pf::digitPixel(1, 4, 4) + 4);
  EXPECT_EQ(getPixel(263 + 40 + 3, 92 + 4, display), pf::digitPixel(5, 4, 4) + 4);

  // The palette of the level, faded in.
  const auto file = pf::paletteBytes(0);
  EXPECT_TRUE(std::equal(file.begin(), file.end(), workPalette.begin()));
  EXPECT_TRUE(std::equal(file.begin(), file.end(), pc::headless::dac()));
}

TEST_F(LevelSetUp, FullSetUpPausesUnlessAKeyWaits) {
  // 250 columns of 12 ms, 26 curtain steps of 36 ms, 9 rings of 48 ms, and a fade
  // of 64 steps of 5 ms plus a retrace each.
  const double paced = 250 * 12 + 26 * 36 + 9 * 48;
  {
    pf::Machine machine;
    setUpLevel(3, 1, 0, kTestFiles, state);
    EXPECT_GE(nowMs(), paced + 64 * 5);
    EXPECT_LE(nowMs(), paced + 64 * (5 + 15));
  }
  {
    pf::Machine machine;
    pc::headless::typeKey(pf::charKey('x'));
    setUpLevel(3, 1, 0, kTestFiles, state);
    EXPECT_LE(nowMs(), 9 * 48 + 64 * (5 + 15));
    EXPECT_GE(nowMs(), 9 * 48 + 64 * 5);  // the rings keep their pauses
    EXPECT_FALSE(pc::keyPressed());       // the key was only looked at, then flushed
  }
}

TEST_F(LevelSetUp, RetryReusesPictureAndPaletteWithoutPauses) {
  pf::Machine machine;
  setUpLevel(3, 1, 0, kTestFiles, state);
  state.unitsRow = 100;
  state.tensRow = 120;

  // The retry loads only the level: the data files may be gone by now.
  dir.remove("zor1.1");
  dir.remove("zorpal.pal");
  CellGrid changed = pf::walledGrid();
  changed.at(40, 30) = 7;
  dir.writeLevel(1,
                 LevelHeader{.pointNumber = 2,
                             .pointNeeded = 5,
                             .pointAdd = 1,
                             .wormLength = 5,
                             .startX = 12,
                             .startY = 12},
                 changed);
  fillScreen(0, display);
  fillRect(262, 22, 313, 70, 99, display);
  const double before = nowMs();

  setUpLevel(1, 1, 0, kTestFiles, state);
  EXPECT_EQ(nowMs(), before);
  EXPECT_EQ(state.grid.at(40, 30), 7 + 199);
  EXPECT_EQ(state.grid.at(10, 10), 0);  // the old level's fruit is gone
  EXPECT_EQ(fieldDifferences({{12, 12}}), 0);
  EXPECT_EQ(getPixel(201, 151, backBuffer), pf::obstacleColour(7));
  EXPECT_EQ(getPixel(280, 40, display), 99);  // time panel left alone
  // The counter continues from where the last attempt left it.
  EXPECT_EQ(state.unitsRow, 100);
  EXPECT_EQ(state.tensRow, 120);
  EXPECT_EQ(getPixel(286, 123, display), getPixel(308, 100, backBuffer));
}

// The counter's rows travel in the play state, not in the library: an attempt in
// another state (another session, another test) leaves no trace in this one.
TEST_F(LevelSetUp, CounterRowsComeOnlyFromTheStatePassedIn) {
  {
    pf::Machine machine;
    PlayState earlier;
    setUpLevel(3, 1, 0, kTestFiles, earlier);
    earlier.unitsRow = 60;
    earlier.tensRow = 72;
    uint8_t level = 1;
    uint16_t score = 0;
    earlier.key = kKeyEscape;
    endAttempt(earlier, level, score, kTestFiles);
  }
  pf::Machine machine;
  for (const uint8_t kind : {uint8_t{1}, uint8_t{2}}) {
    PlayState fresh;
    setUpLevel(kind, 1, 0, kTestFiles, fresh);
    EXPECT_EQ(fresh.unitsRow, 145) << "entry kind " << int(kind);
    EXPECT_EQ(fresh.tensRow, 145) << "entry kind " << int(kind);
  }
}

// Codes 57 .. 255 never come from the editor; the set-up's rules still apply to
// them: drawn into the background with their tile, stored as code - 57, and a
// result of 1 or 2 is then taken for fruit by the second pass.
TEST_F(LevelSetUp, CodesPastTheEditorsFollowTheRules) {
  pf::Machine machine;
  CellGrid g = pf::walledGrid();
  g.at(20, 10) = 57;
  g.at(21, 10) = 58;
  g.at(22, 10) = 59;
  g.at(23, 10) = 60;
  g.at(24, 10) = 255;
  dir.writeLevel(
      1, LevelHeader{.pointNeeded = 5, .pointAdd = 1, .wormLength = 5, .startX = 25, .startY = 19},
      g);
  pc::headless::typeKey(pf::charKey(' '));
  setUpLevel(3, 1, 0, kTestFiles, state);
  EXPECT_EQ(state.grid.at(20, 10), 0);
  EXPECT_EQ(state.grid.at(21, 10), 200);
  EXPECT_EQ(state.grid.at(22, 10), 201);
  EXPECT_EQ(state.grid.at(23, 10), 3);
  EXPECT_EQ(state.grid.at(24, 10), 198);
  // Tile 57 lies in the background; 58 and 59 show as fruit on the display.
  EXPECT_EQ(getPixel(102, 52, backBuffer), pf::kHeadColourBase + 57 - 56);
  EXPECT_EQ(getPixel(107, 52, display), pf::kFruitColour[1]);
  EXPECT_EQ(getPixel(112, 52, display), pf::kFruitColour[2]);
  // The minimap: colour 30 where the value stays below 200, the fruit's colour else.
  EXPECT_EQ(minimapAt(20, 10), 30);
  EXPECT_EQ(minimapAt(21, 10), pf::kFruitColour[1]);
  EXPECT_EQ(minimapAt(23, 10), 30);
  EXPECT_EQ(minimapAt(24, 10), 30);
}

TEST_F(LevelSetUp, PaletteFileChosenByTwoFlagsAndInverted) {
  struct Case {
    uint8_t flags;
    int file;
    bool inverted;
  };
  // Files 0..3: zorpal.pal, zorpal1.pal, zorpfx.pal, zorpfx1.pal.
  const Case cases[] = {{0, 0, false},
                        {pf::flags({PaletteChoice}), 1, false},
                        {pf::flags({PaletteShift}), 3, false},
                        {pf::flags({PaletteChoice, PaletteShift}), 2, false},
                        {pf::flags({InvertedPalette}), 0, true},
                        {pf::flags({InvertedPalette, PaletteChoice, PaletteShift}), 2, true}};
  for (const Case& c : cases) {
    pf::Machine machine;
    dir.writeLevel(1,
                   LevelHeader{.pointNeeded = 5,
                               .pointAdd = 1,
                               .wormLength = 5,
                               .startX = 25,
                               .startY = 19,
                               .flags = c.flags},
                   grid);
    pc::headless::typeKey(pf::charKey(' '));
    setUpLevel(2, 1, 0, kTestFiles, state);
    const auto file = pf::paletteBytes(c.file);
    for (int i = 0; i < 768; ++i) {
      const uint8_t want = c.inverted ? static_cast<uint8_t>(63 - file[i]) : file[i];
      ASSERT_EQ(workPalette[i], want) << "flags " << int(c.flags) << " byte " << i;
      ASSERT_EQ(pc::headless::dac()[i], want) << "flags " << int(c.flags) << " byte " << i;
    }
  }
}

TEST_F(LevelSetUp, ColourBlocksOfTile22AreDrawnPerCell) {
  pf::Machine machine;
  CellGrid g = pf::walledGrid();
  for (int y = 2; y <= 37; ++y) g.at(20, y) = 22;
  dir.writeLevel(
      1, LevelHeader{.pointNeeded = 5, .pointAdd = 1, .wormLength = 5, .startX = 25, .startY = 19},
      g);
  pc::headless::typeKey(pf::charKey(' '));
  setUpLevel(3, 1, 0, kTestFiles, state);
  std::set<int> blocks;
  for (int y = 2; y <= 37; ++y) {
    const int add = static_cast<uint8_t>(
        getPixel(102, static_cast<int16_t>(5 * y + 2), backBuffer) - pf::obstacleColour(22));
    ASSERT_EQ(add % 16, 0);
    ASSERT_LT(add / 16, 15);
    blocks.insert(add / 16);
    EXPECT_EQ(state.grid.at(20, y), 22 + 199);
  }
  EXPECT_GT(blocks.size(), 3u);
}

TEST_F(LevelSetUp, FireAndWaterStartAnywhereInTheirRanges) {
  pf::Machine machine;
  dir.writeData(pf::World{300, 4, 249});
  dir.writeLevel(1,
                 LevelHeader{.pointNeeded = 5,
                             .pointAdd = 1,
                             .wormLength = 5,
                             .startX = 25,
                             .startY = 19,
                             .flags = pf::flags({BgPicture})},
                 pf::walledGrid());  // bgPicture keeps 249
  pc::headless::typeKey(pf::charKey(' '));
  setUpLevel(3, 1, 0, kTestFiles, state);
  std::set<int> fire;
  for (int16_t x = 10; x < 250; ++x) {
    for (int16_t y = 10; y <= 189; ++y) fire.insert(getPixel(x, y, backBuffer));
  }
  EXPECT_EQ(fire, (std::set<int>{249, 250, 251, 252}));

  dir.writeData(pf::World{300, 4, 253});
  pc::headless::typeKey(pf::charKey(' '));
  setUpLevel(3, 1, 0, kTestFiles, state);
  std::set<int> water;
  for (int16_t x = 10; x < 250; ++x) {
    for (int16_t y = 10; y <= 189; ++y) water.insert(getPixel(x, y, backBuffer));
  }
  EXPECT_EQ(water, (std::set<int>{253, 254, 255}));
}

TEST_F(LevelSetUp, TimePanelShowsItsCaption) {
  pf::Machine machine;
  fillScreen(9, display);
  dir.writeLevel(1,
                 LevelHeader{.pointNeeded = 5,
                             .pointAdd = 1,
                             .wormLength = 5,
                             .startX = 25,
                             .startY = 19,
                             .flags = pf::flags({TimeLeft})},
                 grid);
  setUpLevel(3, 1, 0, kTestFiles, state);
  // The panel is black with lit text in the caption rows; the font lies at (270, 5).
  EXPECT_EQ(getPixel(263, 23, display), 0);
  EXPECT_EQ(getPixel(313, 70, display), 0);
  int lit = 0;
  for (int16_t x = 262; x <= 313; ++x) {
    for (int16_t y = 28; y <= 52; ++y) lit += getPixel(x, y, display) != 0 ? 1 : 0;
  }
  EXPECT_GT(lit, 20);
  EXPECT_EQ(getPixel(271, 5, backBuffer), 0x3C ^ 1);
}

TEST_F(LevelSetUp, GameAndTestPlayerReadTheirOwnPaths) {
  pf::Machine machine;
  dir.write(
      "levels\\zorlev.12",
      pf::levelBytes(
          LevelHeader{.pointNeeded = 5, .pointAdd = 1, .wormLength = 5, .startX = 7, .startY = 8},
          grid));
  dir.write(
      "zorlev.12",
      pf::levelBytes(
          LevelHeader{.pointNeeded = 5, .pointAdd = 1, .wormLength = 5, .startX = 9, .startY = 10},
          grid));
  pc::headless::typeKey(pf::charKey(' '));
  setUpLevel(3, 12, 0, kGameFiles, state);
  EXPECT_EQ(state.header.startX, 7);
  setUpLevel(3, 12, 0, kTestFiles, state);
  EXPECT_EQ(state.header.startX, 9);
  // The game takes its picture from zrvdata\.
  dir.remove("zrvdata\\zor1.1");
  EXPECT_EQ(exitCodeOf([&] { setUpLevel(3, 12, 0, kGameFiles, state); }), 2);
}

TEST_F(LevelSetUp, MissingOrShortFilesStopWithTheRunTimeError) {
  struct Case {
    const char* file;
    size_t size;  // 0: removed
    uint8_t flags;
    int code;
  };
  const Case cases[] = {
      {"zorlev.1", 0, 0, 2},
      {"zorlev.1", 1907, 0, 100},
      {"zor1.1", 0, 0, 2},
      {"zor1.1", 64000, 0, 100},
      {"zorpal.pal", 0, 0, 2},
      {"zorpal.pal", 767, 0, 100},
      {"zorpfx1.pal", 0, pf::flags({PaletteShift}), 2},
      {"temp.gly", 0, pf::flags({TimeLeft}), 2},
  };
  for (const Case& c : cases) {
    pf::Directory fresh;
    fresh.writeData();
    fresh.writeLevel(1,
                     LevelHeader{.pointNeeded = 5,
                                 .pointAdd = 1,
                                 .wormLength = 5,
                                 .startX = 25,
                                 .startY = 19,
                                 .flags = c.flags},
                     grid);
    if (c.size == 0) {
      fresh.remove(c.file);
    } else {
      std::vector<uint8_t> bytes(c.size, 3);
      fresh.write(c.file, bytes);
    }
    pf::Machine machine;
    EXPECT_EQ(exitCodeOf([&] { setUpLevel(3, 1, 0, kTestFiles, state); }), c.code) << c.file;
  }
  // Without a time limit the font is not needed; a level longer than 1908 bytes plays.
  pf::Directory fresh;
  fresh.writeData();
  fresh.remove("temp.gly");
  auto bytes = pf::levelBytes(
      LevelHeader{.pointNeeded = 5, .pointAdd = 1, .wormLength = 5, .startX = 25, .startY = 19},
      grid);
  bytes.resize(2000, 77);
  fresh.write("zorlev.1", bytes);
  pf::Machine machine;
  pc::headless::typeKey(pf::charKey(' '));
  EXPECT_EQ(exitCodeOf([&] { setUpLevel(3, 1, 0, kTestFiles, state); }), -1);
  EXPECT_EQ(state.header.startX, 25);
}

}  // namespace
