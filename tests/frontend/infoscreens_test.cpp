// The help pages and the about screen.
#include <gtest/gtest.h>

#include "frontend/menu.h"
#include "frontend/patterns.h"
#include "gfxcore/screen.h"
#include "platform/headless.h"
#include "tests/frontend/frontendfixture.h"

using namespace frontendtest;

namespace {

// Text (colour 31 and its halo, below the pattern's 100 .. 140) between the rows.
bool textBetween(int y1, int y2) { return countRange(6, y1, 313, y2, 4, 99, display) > 20; }

// Which page the display shows, from the rows that only some pages use: line -3
// (row 55) is empty on page 2, line 2 (row 130) on page 1.
int pageShown() {
  const bool row55 = textBetween(56, 62);
  const bool row130 = textBetween(131, 137);
  if (row55 && !row130) return 1;
  if (!row55 && row130) return 2;
  if (row55 && row130) return 3;
  return 0;
}

class HelpTest : public FrontEndTest {
 protected:
  // Runs the help screen with one key a second; -1 when it returned.
  int run(std::initializer_list<uint16_t> keys) {
    double t = pc::headless::nowMs() + 1000;
    for (uint16_t key : keys) {
      keysAt(t, {key});
      t += 1000;
    }
    return pc::headless::exitCodeOf([] { helpScreen(kBareFrontEnd); });
  }
};

TEST_F(HelpTest, EscapeOnPageOneLeavesAtOnce) {
  EXPECT_EQ(run({kEscape}), -1);
  EXPECT_EQ(pageShown(), 1);
  EXPECT_LT(pc::headless::nowMs(), 2000);
}

TEST_F(HelpTest, AnyKeyTurnsThePageAndAnyKeyOnPageThreeLeaves) {
  EXPECT_EQ(run({kEnter, kEscape}), -1);
  EXPECT_EQ(pageShown(), 2);
}

TEST_F(HelpTest, ThreeKeysReadAllPages) {
  EXPECT_EQ(run({charKey('a'), kEnter, charKey('z')}), -1);
  EXPECT_EQ(pageShown(), 3);
  EXPECT_GE(pc::headless::nowMs(), 3000);
}

TEST_F(HelpTest, ACursorKeyTurnsOnePageAndIsNotLeftForTheMenu) {
  EXPECT_EQ(run({extendedKey(kScanDown), kEscape}), -1);
  EXPECT_EQ(pageShown(), 2);
  EXPECT_EQ(run({extendedKey(kScanDown), extendedKey(kScanDown), extendedKey(kScanUp)}), -1);
  EXPECT_EQ(pageShown(), 3);
  EXPECT_FALSE(pc::keyPressed());
}

TEST_F(HelpTest, OnlyDarkPixelsReceiveThePattern) {
  run({kEscape});
  // Far from any text the pixels hold pattern 2 + 120.
  for (int x = 10; x <= 200; x += 7)
    for (int y = 175; y <= 190; y += 3)
      ASSERT_EQ(
          display[y * 320 + x],
          backgroundPattern(2, static_cast<int16_t>(x - 160), static_cast<int16_t>(y - 100)) + 120)
          << x << "," << y;
  // Ink and halo keep their values; nothing inside the frame stays dark.
  EXPECT_GT(countRange(6, 40, 313, 48, 20, 40, display), 50);
  EXPECT_EQ(countRange(5, 5, 313, 193, 0, 3, display), 0);
  // The glass frame, bevel 4: (0, 0) is the pattern's value + 20 + 4.
  EXPECT_EQ(display[0], backgroundPattern(2, -160, -100) + 120 + 24);
}

class AboutTest : public FrontEndTest {};

TEST_F(AboutTest, TheClosingKeyDoesNotReachTheMenu) {
  keysAt(1000, {extendedKey(kScanDown)});
  EXPECT_EQ(pc::headless::exitCodeOf([] { aboutScreen(kBareFrontEnd); }), -1);
  EXPECT_FALSE(pc::keyPressed());
  EXPECT_GE(pc::headless::nowMs(), 1000);
}

TEST_F(AboutTest, TextsOnAPatternOf50To70) {
  keysAt(1000, {kEnter});
  aboutScreen(kBareFrontEnd);
  for (int i = 0; i <= 5; ++i) EXPECT_TRUE(textBetween(25 * i + 41, 25 * i + 47)) << "line " << i;
  EXPECT_TRUE(textBetween(14, 28));  // the mark and "software"
  EXPECT_EQ(countRange(5, 5, 313, 193, 0, 3, display), 0);
  for (int x = 10; x <= 300; x += 13) {
    const int y = 190;
    ASSERT_EQ(display[y * 320 + x], backgroundPattern(5, static_cast<int16_t>(x - 160), 90) + 60)
        << x;
  }
}

TEST_F(AboutTest, AMissingFontStopsWithError2) {
  std::remove("temp.gly");
  EXPECT_EQ(pc::headless::exitCodeOf([] { aboutScreen(kBareFrontEnd); }), 2);
  EXPECT_EQ(pc::headless::exitCodeOf([] { helpScreen(kBareFrontEnd); }), 2);
}

}  // namespace
