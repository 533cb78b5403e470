// The play screen as the player sees it, beside the state the set-up and the
// ticks run on: the screen outside the play's own places keeps its picture, the
// time panel's captions, the rings that close in on the start, the head the worm
// stands with, the field behind a moving worm, the fruit counter after a fruit,
// and the two frames of a death. Expected pictures come from the drawing
// operations of the play field and the font, applied to a copy of the screen.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfxcore/font.h"
#include "gfxcore/primitives.h"
#include "gfxcore/screen.h"
#include "platform/headless.h"
#include "play/playfield.h"
#include "play/playpanel.h"
#include "play/playstate.h"
#include "play/worldpicture.h"
#include "playfixture.h"

namespace pf = playfixture;

namespace {

using Screen = std::vector<uint8_t>;

Screen shownNow() { return {display, display + kScreenBytes}; }

uint8_t at(const Screen& s, int x, int y) { return s[static_cast<size_t>(y * kScreenWidth + x)]; }

bool inside(const PictureRect& r, int x, int y) {
  return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
}

// Cell (x, y) on the display as it is in want.
bool cellMatches(const Screen& want, int x, int y) {
  for (int i = 0; i < kTileSize; ++i)
    for (int j = 0; j < kTileSize; ++j)
      if (getPixel(static_cast<int16_t>(cellLeft(x) + i), static_cast<int16_t>(cellTop(y) + j),
                   display) != at(want, cellLeft(x) + i, cellTop(y) + j))
        return false;
  return true;
}

// The 12 x 12 glyph of digit d of the backBuffer's digit strip at place on the display.
bool counterShows(PicturePoint place, int d) {
  for (int16_t c = 0; c < kDigitHeight; ++c)
    for (int16_t r = 0; r < kDigitHeight; ++r)
      if (getPixel(static_cast<int16_t>(place.x + c), static_cast<int16_t>(place.y + r), display) !=
          getPixel(static_cast<int16_t>(kDigitStripLeft + c), static_cast<int16_t>(digitTop(d) + r),
                   backBuffer))
        return false;
  return true;
}

pc::headless::ScriptEvent snapAt(double atMs, const std::string& file) {
  pc::headless::ScriptEvent e;
  e.kind = pc::headless::ScriptEvent::Snap;
  e.timeMs = static_cast<uint64_t>(atMs);
  e.file = file;
  return e;
}

Screen readRaw(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PlayScreen : public pf::LevelTest {};

// What the play draws lies in the field, the time panel, the score, the fruit
// counter and the minimap; the frame around them is the picture the screen held.
TEST_F(PlayScreen, OutsideItsPlacesTheScreenKeepsThePictureItHeld) {
  constexpr uint8_t kFrame = 9;
  fillScreen(kFrame, display);
  CellGrid g = pf::walledGrid();
  g.at(12, 19) = 1;
  start(LevelHeader{.pointNumber = 2,
                    .pointNeeded = 15,
                    .pointAdd = 1,
                    .wormLength = 5,
                    .startX = 10,
                    .startY = 19,
                    .flags = pf::flags({TimeLeft})},
        g);
  tick(pf::extendedKey(pf::kScanRight));
  for (int i = 0; i < 30; ++i) ASSERT_FALSE(tick());
  ASSERT_GE(state.eaten, 1);

  const PictureRect number{0, 0, 5 * kNumberDigitWidth - 1, kDigitHeight - 1};
  const PictureRect places[] = {
      kFieldArea,
      kTimePanel,
      {kScoreNumber.x, kScoreNumber.y, static_cast<int16_t>(kScoreNumber.x + number.x2),
       static_cast<int16_t>(kScoreNumber.y + number.y2)},
      {kCounterTens.x, kCounterTens.y, static_cast<int16_t>(kCounterUnits.x + kDigitHeight - 1),
       static_cast<int16_t>(kCounterUnits.y + kDigitHeight - 1)},
      {static_cast<int16_t>(kMinimapOrigin.x + 1), static_cast<int16_t>(kMinimapOrigin.y + 1),
       static_cast<int16_t>(kMinimapOrigin.x + kGridWidth),
       static_cast<int16_t>(kMinimapOrigin.y + kGridHeight)},
  };
  int changed = 0;
  for (int x = 0; x < kScreenWidth; ++x)
    for (int y = 0; y < kScreenHeight; ++y) {
      bool placed = false;
      for (const PictureRect& r : places) placed = placed || inside(r, x, y);
      if (!placed && getPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), display) != kFrame)
        ++changed;
    }
  EXPECT_EQ(changed, 0);
}

TEST_F(PlayScreen, TheTimeCaptionsAreTheFontsTextAtItsOwnSize) {
  start(LevelHeader{.pointNeeded = 5,
                    .pointAdd = 1,
                    .wormLength = 5,
                    .startX = 25,
                    .startY = 19,
                    .flags = pf::flags({TimeLeft})},
        pf::walledGrid());
  Screen want = shownNow();
  fillRect(kTimePanel.x1, kTimePanel.y1, kTimePanel.x2, kTimePanel.y2, 0, want.data());
  for (const PanelCaption& caption : kTimeCaptions)
    drawTextCentredGlow(caption.text, kPanelFont.x, kPanelFont.y, kTimePanel.x1, kTimePanel.x2,
                        caption.y, caption.spacing, 1, 1, kPanelTextColour, backBuffer,
                        want.data());
  int ink = 0;
  for (int x = kTimePanel.x1; x <= kTimePanel.x2; ++x)
    for (int y = kTimePanel.y1; y <= kTimePanel.y2; ++y) {
      ASSERT_EQ(getPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), display), at(want, x, y))
          << x << "," << y;
      ink += at(want, x, y) != 0 ? 1 : 0;
    }
  EXPECT_GT(ink, 20);
}

// The world's digits have a lit last row here, so that a glyph copied one row
// short shows.
TEST_F(PlayScreen, TheFruitCounterShowsWhatIsStillNeededAfterAFruit) {
  Screen picture = pf::worldPicture(world);
  for (int d = 0; d <= 9; ++d)
    for (int c = 0; c < kDigitHeight; ++c)
      picture[pictureIndex({static_cast<int16_t>(kDigitStripLeft + c),
                            static_cast<int16_t>(digitTop(d) + kDigitHeight - 1)})] =
          static_cast<uint8_t>(60 + d);
  dir.write("zor1.1", picture);
  CellGrid g = pf::walledGrid();
  g.at(11, 19) = 1;
  start(LevelHeader{.pointNeeded = 2, .pointAdd = 1, .wormLength = 5, .startX = 10, .startY = 19},
        g);
  // From row 145 the units roll up to the 2 in 25 ticks.
  for (int i = 0; i < 30; ++i) tick();
  EXPECT_TRUE(counterShows(kCounterUnits, 2));
  EXPECT_TRUE(counterShows(kCounterTens, 0));
  tick(pf::extendedKey(pf::kScanRight));
  ASSERT_EQ(state.eaten, 1);
  // Down to the 1 in 12 more.
  for (int i = 0; i < 14; ++i) ASSERT_FALSE(tick());
  EXPECT_TRUE(counterShows(kCounterUnits, 1));
  EXPECT_TRUE(counterShows(kCounterTens, 0));

  // The next level, 100 fruit: both digits start where the last attempt left
  // them, on the 0, and have no row to roll; the set-up alone draws them.
  fillScreen(9, display);
  state.unitsRow = state.tensRow = static_cast<uint8_t>(digitTop(0));
  dir.writeLevel(
      1,
      LevelHeader{.pointNeeded = 100, .pointAdd = 1, .wormLength = 5, .startX = 10, .startY = 19},
      g);
  pc::headless::typeKey(pf::charKey(' '));
  setUpLevel(2, 1, score, kTestFiles, state);
  tick();
  EXPECT_TRUE(counterShows(kCounterUnits, 0));
  EXPECT_TRUE(counterShows(kCounterTens, 0));
}

// The whole field as the grid holds it: background where a cell is empty or an
// obstacle, the body tile behind the head and the head tile on the head's cell,
// each drawn over the background.
TEST_F(PlayScreen, BehindAMovingHeadTheFieldShowsTheBodyAndTheGround) {
  struct Case {
    uint8_t key;
    uint8_t x, y;
  };
  // The last goes down the grid's last column, which this level leaves open.
  const Case cases[] = {{pf::kScanRight, 25, 19},
                        {pf::kScanLeft, 25, 19},
                        {pf::kScanDown, 25, 19},
                        {pf::kScanUp, 25, 19},
                        {pf::kScanDown, kGridWidth, 10}};
  for (const Case& c : cases) {
    const uint8_t key = c.key;
    SCOPED_TRACE(int(key));
    CellGrid g = pf::walledGrid();
    for (int y = 2; y < kGridHeight; ++y) g.at(kGridWidth, y) = 0;
    start(
        LevelHeader{.pointNeeded = 5, .pointAdd = 1, .wormLength = 7, .startX = c.x, .startY = c.y},
        g);
    tick();  // the worm stands on its start cell first
    tick(pf::extendedKey(key));
    for (int i = 0; i < 9; ++i) ASSERT_FALSE(tick());
    ASSERT_EQ(pf::wormCells(state), 5);
    Screen want(backBuffer, backBuffer + kScreenBytes);
    for (int x = 1; x <= kGridWidth; ++x)
      for (int y = 1; y <= kGridHeight; ++y) {
        const uint8_t v = state.grid.at(x, y);
        if (v == 2)
          drawTileOver(headTile(state.lastDirection), 0, cellLeft(x), cellTop(y), backBuffer,
                       want.data());
        if (v > 2 && v < 199)
          drawTileOver(kBodyTile, 0, cellLeft(x), cellTop(y), backBuffer, want.data());
      }
    for (int x = 1; x <= kGridWidth; ++x)
      for (int y = 1; y <= kGridHeight; ++y)
        EXPECT_TRUE(cellMatches(want, x, y)) << "cell " << x << "," << y;
  }
}

// After the set-up the minimap shows every cell: the colour of the tile's centre
// for obstacles and fruit (the wall's tile has another colour all round it), the
// ground elsewhere.
TEST_F(PlayScreen, TheMinimapShowsEveryCellOnceTheSetUpIsDone) {
  Screen picture = pf::worldPicture(world);
  const uint8_t wall = 3;
  const PictureRect wallTile = tileRect(wall);
  for (int16_t i = wallTile.x1; i <= wallTile.x2; ++i)
    for (int16_t j = wallTile.y1; j <= wallTile.y2; ++j)
      if (i != tileCentre(wall).x || j != tileCentre(wall).y) picture[pictureIndex({i, j})] = 77;
  dir.write("zor1.1", picture);
  CellGrid g = pf::walledGrid();
  g.at(2, 2) = 1;
  g.at(kGridWidth - 1, kGridHeight - 1) = 2;
  g.at(30, 5) = pf::kHollowTile;
  start(LevelHeader{.pointNeeded = 5, .pointAdd = 1, .wormLength = 5, .startX = 25, .startY = 19},
        g);
  for (int x = 1; x <= kGridWidth; ++x)
    for (int y = 1; y <= kGridHeight; ++y) {
      const uint8_t code = g.at(x, y);
      const uint8_t centre = getPixel(tileCentre(code).x, tileCentre(code).y, backBuffer);
      uint8_t want = getPixel(cellLeft(x), cellTop(y), backBuffer);
      if (code != 0) want = centre != 0 ? centre : minimapColour(code, backBuffer);
      EXPECT_EQ(getPixel(static_cast<int16_t>(kMinimapOrigin.x + x),
                         static_cast<int16_t>(kMinimapOrigin.y + y), display),
                want)
          << "cell " << x << "," << y;
    }
}

// Each of the two death frames is drawn over what the cell shows, its
// transparent pixels keeping the frame before. The world's tile 61 has a hole
// where tile 62 has none, and tile 62 one where the head tiles have none.
TEST_F(PlayScreen, TheDeathFramesAreDrawnOverTheHeadEachKeepingTheOneBefore) {
  Screen picture = pf::worldPicture(world);
  picture[pictureIndex(tileCentre(kDeathTileLast))] = 0;
  const PictureRect first = tileRect(kDeathTileFirst);
  picture[pictureIndex({static_cast<int16_t>(first.x1 + 1), static_cast<int16_t>(first.y1 + 1)})] =
      0;
  dir.write("zor1.1", picture);
  start(LevelHeader{.pointNeeded = 5, .pointAdd = 1, .wormLength = 5, .startX = 3, .startY = 19},
        pf::walledGrid());
  tick(pf::charKey('4'));
  ASSERT_TRUE(tick());  // into the left wall at (1, 19)
  const int hx = state.header.startX, hy = state.header.startY;
  Screen want = shownNow();
  const std::string between = (dir.path() / "between.raw").string();
  pc::headless::addEvents({snapAt(pc::headless::nowMs() + 48, between)});
  EXPECT_EQ(finish(), PlayDied);

  drawTile(kDeathTileFirst, 0, cellLeft(hx), cellTop(hy), backBuffer, want.data());
  const Screen shownBetween = readRaw(between);
  ASSERT_EQ(shownBetween.size(), static_cast<size_t>(kScreenBytes + 768));
  for (int i = 0; i < kTileSize; ++i)
    for (int j = 0; j < kTileSize; ++j)
      EXPECT_EQ(at(shownBetween, cellLeft(hx) + i, cellTop(hy) + j),
                at(want, cellLeft(hx) + i, cellTop(hy) + j))
          << "first frame " << i << "," << j;
  drawTile(kDeathTileLast, 0, cellLeft(hx), cellTop(hy), backBuffer, want.data());
  EXPECT_TRUE(cellMatches(want, hx, hy));
  // The hole of tile 61 shows tile 62, not the ground.
  EXPECT_NE(at(want, cellLeft(hx) + 2, cellTop(hy) + 2),
            getPixel(static_cast<int16_t>(cellLeft(hx) + 2), static_cast<int16_t>(cellTop(hy) + 2),
                     backBuffer));
}

// Whole set-ups on machines of their own, on a plain ground that keeps the
// picture's field colour.
class FullSetUp : public ::testing::Test {
 protected:
  void SetUp() override {
    world.fieldColour = 9;
    dir.writeData(world);
    dir.writeLevel(1,
                   LevelHeader{.pointNeeded = 5,
                               .pointAdd = 1,
                               .wormLength = 5,
                               .startX = 25,
                               .startY = 19,
                               .flags = pf::flags({BgPicture})},
                   pf::walledGrid());
  }
  pf::World world;
  pf::Directory dir;
  PlayState state;
};

// The set-up runs once to learn when it ends, then again with a snapshot in the
// middle of each ring's pause.
TEST_F(FullSetUp, TheRingsCloseInOnTheStartCell) {
  double endMs = 0;
  {
    pf::Machine machine;
    pc::headless::typeKey(pf::charKey(' '));
    setUpLevel(3, 1, 0, kTestFiles, state);
    endMs = pc::headless::nowMs();
  }
  // No pause follows the last ring: ring n's pause is the (n - 1)th from the end.
  const double pauseMs = 48;
  std::vector<pc::headless::ScriptEvent> snaps;
  for (int n = kRingFirst; n >= kRingLast; --n) {
    snaps.push_back(snapAt(endMs - (n - 1) * pauseMs + pauseMs / 2,
                           (dir.path() / ("ring" + std::to_string(n) + ".raw")).string()));
  }
  pf::Machine machine;
  pc::headless::addEvents(snaps);
  pc::headless::typeKey(pf::charKey(' '));
  setUpLevel(3, 1, 0, kTestFiles, state);
  ASSERT_EQ(pc::headless::nowMs(), endMs);

  const int16_t cx = static_cast<int16_t>(cellLeft(25) + 2);
  const int16_t cy = static_cast<int16_t>(cellTop(19) + 2);
  for (int n = kRingFirst; n >= kRingLast; --n) {
    SCOPED_TRACE(n);
    fillScreen(0, display);
    drawTargetRing(cx, cy, static_cast<int16_t>(5 * n), kRingColour);
    const Screen ring = shownNow();
    const Screen shown = readRaw(snaps[static_cast<size_t>(kRingFirst - n)].file);
    ASSERT_EQ(shown.size(), static_cast<size_t>(kScreenBytes + 768));
    int dots = 0, wrong = 0;
    for (int x = kFieldArea.x1; x <= kFieldArea.x2; ++x)
      for (int y = kFieldArea.y1; y <= kFieldArea.y2; ++y) {
        const bool want = at(ring, x, y) == kRingColour;
        dots += want ? 1 : 0;
        wrong += want != (at(shown, x, y) == kRingColour) ? 1 : 0;
      }
    EXPECT_GT(dots, 5);
    EXPECT_EQ(wrong, 0);
  }
}

// Whatever the draw of its direction, the worm stands with one of the four head tiles.
TEST_F(FullSetUp, TheWormStandsWithAHeadTileWhateverTheDraw) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    pf::Machine machine(seed);
    pc::headless::typeKey(pf::charKey(' '));
    setUpLevel(3, 1, 0, kTestFiles, state);
    const PicturePoint centre{static_cast<int16_t>(cellLeft(25) + 2),
                              static_cast<int16_t>(cellTop(19) + 2)};
    bool aHead = false;
    for (uint8_t d = kLeft; d <= kDown; ++d)
      aHead =
          aHead || getPixel(centre.x, centre.y, display) ==
                       getPixel(tileCentre(headTile(d)).x, tileCentre(headTile(d)).y, backBuffer);
    EXPECT_TRUE(aHead);
  }
}

}  // namespace
