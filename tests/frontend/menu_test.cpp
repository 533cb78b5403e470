// The main menu: selection, gliding selector, keys, and the screens it calls.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/menu.h"
#include "frontend/menuparts.h"
#include "frontend/patterns.h"
#include "gfxcore/palette.h"
#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "platform/headless.h"
#include "tests/frontend/frontendfixture.h"

using namespace frontendtest;

namespace {

// What "start game" received, call by call; each call types the keys for the next visit.
std::vector<uint8_t> gameLevels;
std::vector<std::vector<uint16_t>> afterGame;
uint8_t levelLeftByGame = 0;
bool changeLevel = false;

void recordGame(uint8_t& levelNumber) {
  gameLevels.push_back(levelNumber);
  if (changeLevel) levelNumber = levelLeftByGame;
  const size_t call = gameLevels.size() - 1;
  const std::vector<uint16_t> keys =
      call < afterGame.size() ? afterGame[call] : std::vector<uint16_t>{kEscape};
  for (uint16_t key : keys) pc::headless::typeKey(key);
}

const FrontEnd kRecordingFrontEnd{"", 37, recordGame};

class MenuTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    gameLevels.clear();
    afterGame.clear();
    changeLevel = false;
  }
  int runMenu() {
    return pc::headless::exitCodeOf([] { mainMenu(kRecordingFrontEnd); });
  }
};

TEST(MenuSelection, KeysMoveWithinTheItems) {
  struct Case {
    int16_t from;
    uint8_t key;
    int16_t to;
  };
  const Case cases[] = {{-2, 72, -2}, {-2, '8', -2}, {-1, 72, -2}, {0, '8', -1},  {1, 'H', 0},
                        {2, 80, 2},   {2, '2', 2},   {1, 80, 2},   {-2, '2', -1}, {-2, 'P', -1},
                        {0, 'h', 0},  {0, 'p', 0},   {0, 0, 0},    {0, '4', 0},   {0, 13, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(moveSelection(c.from, c.key), c.to) << c.from << " key " << int(c.key);
}

TEST(MenuSelection, TheSelectorGlidesOneRowPerFrame) {
  int16_t y = 50;
  int frames = 0;
  while (y != 170) {
    y = glideSelector(y, 2);
    ++frames;
    ASSERT_LE(frames, 200);
  }
  EXPECT_EQ(frames, 120);
  EXPECT_EQ(glideSelector(170, 2), 170);
  EXPECT_EQ(glideSelector(100, 0), 101);
  EXPECT_EQ(glideSelector(112, 0), 111);
}

class SelectorCellsTest : public FrontEndTest {};

TEST_F(SelectorCellsTest, NineCellsInTheTopRows) {
  for (uint8_t style = 0; style < 7; ++style) {
    for (int i = 0; i < 65536; ++i) backBuffer[i] = 1;
    drawSelectorCells(style, backBuffer);
    for (int k = 0; k < 9; ++k) {
      EXPECT_GT(320 * 33 - countColour(32 * k, 0, 32 * k + 31, 32, 0, backBuffer), 0)
          << "style " << int(style) << " cell " << k << " is empty";
      // The cells' edges are black, so a gliding sprite leaves no trail.
      EXPECT_EQ(countColour(32 * k, 0, 32 * k + 30, 0, 0, backBuffer), 31);
      EXPECT_EQ(countColour(32 * k, 32, 32 * k + 30, 32, 0, backBuffer), 31);
    }
    EXPECT_EQ(countColour(0, 33, 319, 199, 1, backBuffer), 320 * 167) << int(style);
  }
  // Style 0: cones of radius 3 .. 15, whose centre is base + radius.
  drawSelectorCells(0, backBuffer);
  EXPECT_EQ(backBuffer[16 * 320 + 15], 176 + 3);
  EXPECT_EQ(backBuffer[16 * 320 + 8 * 32 + 15], 176 + 15);
}

TEST_F(MenuTest, EscapeLeavesAtOnceOnAnyItem) {
  typeKeys({kEscape});
  EXPECT_EQ(runMenu(), -1);
  typeKeys({extendedKey(kScanDown), kEscape});
  EXPECT_EQ(runMenu(), -1);
  typeKeys({charKey('2'), charKey('2'), charKey('2'), kEscape});
  EXPECT_EQ(runMenu(), -1);
  EXPECT_TRUE(gameLevels.empty());
}

TEST_F(MenuTest, EnterStartsTheGameOrExitsByTheSelection) {
  const uint16_t up = extendedKey(kScanUp), down = extendedKey(kScanDown);
  struct Case {
    std::vector<uint16_t> keys;
    bool starts;
  };
  const std::vector<Case> cases = {
      {{kEnter}, true},
      {{up, up, kEnter}, true},
      {{down, down, down, down, kEnter}, false},
      {{down, down, down, down, down, down, kEnter}, false},
      {{charKey('2'), charKey('2'), charKey('2'), charKey('2'), kEnter}, false},
      {{charKey('P'), charKey('P'), charKey('P'), charKey('P'), kEnter}, false},
      {{down, down, down, down, charKey('H'), charKey('H'), charKey('8'), up, kEnter}, true},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    gameLevels.clear();
    for (uint16_t key : cases[i].keys) pc::headless::typeKey(key);
    ASSERT_EQ(runMenu(), -1) << "case " << i;
    EXPECT_EQ(gameLevels.size(), cases[i].starts ? 1u : 0u) << "case " << i;
  }
}

TEST_F(MenuTest, ALevelOfZeroLeftByTheGameBecomesOne) {
  changeLevel = true;
  levelLeftByGame = 0;
  afterGame = {{kEnter}, {kEscape}};
  typeKeys({kEnter});
  EXPECT_EQ(runMenu(), -1);
  ASSERT_EQ(gameLevels.size(), 2u);
  EXPECT_EQ(gameLevels[0], 1);
  EXPECT_EQ(gameLevels[1], 1);
}

TEST_F(MenuTest, TheLevelReachedIsKeptAcrossVisits) {
  changeLevel = true;
  levelLeftByGame = 7;
  afterGame = {{kEnter}, {kEscape}};
  typeKeys({kEnter});
  EXPECT_EQ(runMenu(), -1);
  ASSERT_EQ(gameLevels.size(), 2u);
  EXPECT_EQ(gameLevels[1], 7);
}

TEST_F(MenuTest, OptionsChangeTheLevelAndTheMenuReturnsOnStartGame) {
  typeKeys({extendedKey(kScanDown), kEnter});
  keysAt(10000, {extendedKey(kScanRight), charKey('6'), charKey('2'), kEnter});
  keysAt(30000, {kEnter});
  EXPECT_EQ(runMenu(), -1);
  ASSERT_EQ(gameLevels.size(), 1u);
  EXPECT_EQ(gameLevels[0], 3);
  EXPECT_NEAR(frameDelayFactor, 1.1, 1e-9);
}

TEST_F(MenuTest, TheKeyClosingAboutOrHelpDoesNotMoveTheNextMenu) {
  // Were the cursor key's second half left over, the next visit would move to
  // "options" and wait there for keys that never come.
  typeKeys({charKey('2'), charKey('2'), charKey('2'), kEnter});
  keysAt(10000, {extendedKey(kScanDown)});
  keysAt(30000, {kEnter});
  EXPECT_EQ(runMenu(), -1);
  EXPECT_EQ(gameLevels.size(), 1u);

  gameLevels.clear();
  typeKeys({charKey('2'), charKey('2'), kEnter});
  keysAt(50000, {extendedKey(kScanDown)});
  keysAt(51000, {extendedKey(kScanDown)});
  keysAt(52000, {extendedKey(kScanDown)});
  keysAt(70000, {kEnter});
  EXPECT_EQ(runMenu(), -1);
  EXPECT_EQ(gameLevels.size(), 1u);
}

TEST_F(MenuTest, TheSelectorGlidesToExitAndTheMenuPictureIsFramed) {
  const uint16_t down = extendedKey(kScanDown);
  typeKeys({down, down, down, down});
  keysAt(10000, {kEscape});
  EXPECT_EQ(runMenu(), -1);
  // The left selector stands at rows 154 .. 186 over the menu picture in the
  // backBuffer; at its start rows 34 .. 66 the picture shows again.
  int differs = 0;
  for (int x = 36; x <= 66; ++x)
    for (int y = 154; y <= 186; ++y) differs += display[y * 320 + x] != backBuffer[y * 320 + x];
  EXPECT_GT(differs, 20);
  for (int x = 36; x <= 66; ++x)
    for (int y = 34; y <= 66; ++y) ASSERT_EQ(display[y * 320 + x], backBuffer[y * 320 + x]);
  // The palette has been faded up to the wave palette in workPalette.
  const uint8_t* dac = pc::headless::dac();
  int lit = 0;
  for (int i = 0; i < 768; ++i) lit += dac[i] != 0;
  EXPECT_GT(lit, 700);
}

TEST_F(MenuTest, AVisitDrawsSpansThenPatternThenStyle) {
  // One visit left at once; then the same draws replayed from the same seed.
  seedRandom(41);
  typeKeys({kEscape});
  ASSERT_EQ(runMenu(), -1);
  const Palette shownPalette = workPalette;
  std::vector<uint8_t> shownBuffer(backBuffer, backBuffer + kScreenBytes);

  seedRandom(41);
  const double spanR = Random(50) + 14, spanG = Random(50) + 14, spanB = Random(50) + 14;
  const auto pattern = static_cast<uint8_t>(Random(9));
  const auto style = static_cast<uint8_t>(Random(7));
  Palette expected{};
  makeWavePalette(0, 255, 0, 0, 0, spanR, spanG, spanB, PaletteTarget{&expected});
  EXPECT_EQ(shownPalette, expected);
  // Below the sheet the backBuffer keeps the menu picture of that pattern, and the
  // display shows it wherever the selectors are not.
  buildMenuPicture(kRecordingFrontEnd, pattern);
  for (int i = 33 * 320; i < kScreenBytes; ++i) ASSERT_EQ(shownBuffer[i], backBuffer[i]) << i;
  for (int y = 0; y < 200; ++y)
    for (int x = 70; x <= 250; ++x)
      ASSERT_EQ(display[y * 320 + x], backBuffer[y * 320 + x]) << x << "," << y;
  drawSelectorCells(style, backBuffer);
  for (int i = 0; i < 33 * 320; ++i) ASSERT_EQ(shownBuffer[i], backBuffer[i]) << i;
}

// A fresh machine per run, so that the build and fades before the frame loop take
// the same virtual time in every run.
class MenuTimingTest : public testsupport::ScratchTest {
 protected:
  static double menuRunMs(double factor, int ignoredKeys) {
    pc::headless::Session session;
    allocateBackBuffer();
    setGraphicsMode();
    frameDelayFactor = factor;
    seedRandom(7);
    for (int i = 0; i < ignoredKeys; ++i) typeKeys({charKey('x')});
    typeKeys({kEscape});
    const int code = pc::headless::exitCodeOf([] { mainMenu(kRecordingFrontEnd); });
    const double ms = pc::headless::nowMs();
    freeBackBuffer();
    return code == -1 ? ms : -1;
  }
};

TEST_F(MenuTimingTest, EachFrameWaitsTenTimesTheFactorRounded) {
  // Ten ignored keys make ten more frames before the Esc than an Esc alone.
  writeFixtureFont("temp.gly");
  struct Case {
    double factor;
    double waitMs;
  };
  const Case cases[] = {{0.2, 2}, {1.2, 12}, {9.8, 98}, {0.25, 3}};
  for (const Case& c : cases) {
    const double alone = menuRunMs(c.factor, 0);
    const double withKeys = menuRunMs(c.factor, 10);
    ASSERT_GT(alone, 0);
    EXPECT_DOUBLE_EQ(withKeys - alone, 10 * c.waitMs) << "factor " << c.factor;
  }
}

TEST_F(MenuTest, AMissingFontStopsWithError2) {
  std::remove("temp.gly");
  EXPECT_EQ(runMenu(), 2);
}

}  // namespace
