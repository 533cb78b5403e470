// Panels, the hit test, the crosshair pointer and the mouse reading.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mapedit/mouse.h"
#include "mapedit/pointer.h"
#include "mapedit/widgets.h"
#include "platform/headless.h"
#include "tests/mapedit/editorfixture.h"

namespace {

using editorfixture::EditorTest;
using Widgets = EditorTest;

// Fills the display with a pattern of distinct bytes, so a stray write shows.
void patternDisplay() {
  // Neighbours in a row differ by 7 and neighbours in a column by 193 (320 * 7 + 1 modulo 256), so
  // a pixel copied from next door is noticed.
  for (int i = 0; i < kScreenBytes; ++i) {
    const auto v = static_cast<uint8_t>(i * 7 + i / 320);
    // Keeping 190 out of the pattern lets the pointer test count the pixels drawn just by looking
    // for that colour.
    display[i] = v == 190 ? 191 : v;  // never the pointer's colour
  }
}

// With base 58 and shade 3 the outer ring is 58 + 6 = 64 and 58, the inner ring 58 + 9 = 67 and
// 61, and the middle 64. In the mixed corners the side edges win over the top and bottom ones.
TEST_F(Widgets, DoubleBevelOverTheWholeScreen) {
  drawPanel(0, 0, 319, 199, 3, 58, DoubleBevel, display);
  // Outer ring light top and left, dark bottom and right; inner ring 67 and 61.
  EXPECT_EQ(px(100, 0), 64);
  EXPECT_EQ(px(0, 100), 64);
  EXPECT_EQ(px(0, 0), 64);
  EXPECT_EQ(px(0, 199), 64);
  EXPECT_EQ(px(319, 0), 58);
  EXPECT_EQ(px(100, 199), 58);
  EXPECT_EQ(px(319, 100), 58);
  EXPECT_EQ(px(319, 199), 58);
  EXPECT_EQ(px(100, 1), 67);
  EXPECT_EQ(px(1, 100), 67);
  EXPECT_EQ(px(100, 198), 61);
  EXPECT_EQ(px(318, 100), 61);
  EXPECT_EQ(px(2, 2), 64);
  EXPECT_EQ(px(160, 100), 64);
  EXPECT_EQ(px(317, 197), 64);
}

// A negative shade keeps the middle at 62 and swaps the light: top and left get 62 - 4 = 58,
// bottom and right 62 + 4 = 66.
TEST_F(Widgets, ThinBevelWithANegativeShadeLooksSunken) {
  patternDisplay();
  drawPanel(10, 20, 30, 40, -4, 62, ThinBevel, display);
  EXPECT_EQ(px(15, 20), 58);  // top
  EXPECT_EQ(px(10, 30), 58);  // left
  EXPECT_EQ(px(10, 40), 58);  // bottom-left corner ends with the left edge's tone
  EXPECT_EQ(px(15, 40), 66);  // bottom
  EXPECT_EQ(px(30, 30), 66);  // right
  EXPECT_EQ(px(30, 20), 66);  // top-right corner ends with the right edge's tone
  EXPECT_EQ(px(11, 21), 62);
  EXPECT_EQ(px(29, 39), 62);
  EXPECT_NE(px(31, 30), 66) << "nothing outside the rectangle";
  EXPECT_NE(px(9, 30), 58);
}

TEST_F(Widgets, FlatFillAndBar) {
  patternDisplay();
  // Flat fills with the base plus the size of the shade, 50 + 4 = 54, and both corners belong to
  // the rectangle.
  drawPanel(5, 5, 9, 9, -4, 50, Flat, display);
  for (int16_t x = 5; x <= 9; ++x)
    for (int16_t y = 5; y <= 9; ++y) EXPECT_EQ(px(x, y), 54) << x << "," << y;
  EXPECT_NE(px(10, 7), 54);
  // Equal x corners still draw a line one pixel wide, and a shade of 0 leaves the tone at 63.
  drawPanel(190, 26, 190, 30, 0, 63, Flat, display);
  for (int16_t y = 26; y <= 30; ++y) EXPECT_EQ(px(190, y), 63);

  // A Bar is shaded by rows: the first has the base 100, the second 100 + 2 * 2 = 104 and the rest
  // 102, with no edges of their own at the sides.
  drawPanel(40, 50, 60, 55, 2, 100, Bar, display);
  EXPECT_EQ(px(40, 50), 100);
  EXPECT_EQ(px(60, 51), 104);
  EXPECT_EQ(px(50, 52), 102);
  EXPECT_EQ(px(60, 55), 102);
}

// Tones are bytes, so 254 + 6 = 260 ends up as 4. An unknown style must leave the display
// untouched and not fall back to some other style.
TEST_F(Widgets, TonesWrapAndUnknownStylesDrawNothing) {
  drawPanel(0, 0, 9, 9, 3, 254, ThinBevel, display);
  EXPECT_EQ(px(5, 0), 4);  // 254 + 6
  EXPECT_EQ(px(5, 5), 1);  // 254 + 3
  EXPECT_EQ(px(5, 9), 254);
  patternDisplay();
  std::vector<uint8_t> before(display, display + kScreenBytes);
  for (uint8_t style : {uint8_t{4}, uint8_t{255}}) drawPanel(0, 0, 319, 199, 3, 58, style, display);
  EXPECT_EQ(std::memcmp(before.data(), display, kScreenBytes), 0);
}

TEST_F(Widgets, CornersInEitherOrderDrawTheSame) {
  for (uint8_t style : {uint8_t{ThinBevel}, uint8_t{DoubleBevel}, uint8_t{Bar}, uint8_t{Flat}}) {
    patternDisplay();
    drawPanel(20, 30, 60, 70, -3, 63, style, display);
    std::vector<uint8_t> ordered(display, display + kScreenBytes);
    for (auto [x1, y1, x2, y2] :
         {std::array<int16_t, 4>{60, 70, 20, 30}, std::array<int16_t, 4>{60, 30, 20, 70},
          std::array<int16_t, 4>{20, 70, 60, 30}}) {
      // The pattern is laid down again before each drawing, so comparing the whole display also
      // shows pixels written outside the panel.
      patternDisplay();
      drawPanel(x1, y1, x2, y2, -3, 63, style, display);
      EXPECT_EQ(std::memcmp(ordered.data(), display, kScreenBytes), 0) << "style " << int(style);
    }
  }
}

// On a 2 by 2 panel the outer ring covers everything, 10 + 2 = 12 on the left and 10 on the right.
// The inner ring and the middle have no room, so their tones 13 and 11 must not appear.
TEST_F(Widgets, PanelsNarrowerThanTheirBevelDrawOnlyTheLoopsThatRun) {
  patternDisplay();
  drawPanel(50, 50, 51, 51, 1, 10, DoubleBevel, display);
  EXPECT_EQ(px(50, 50), 12);
  EXPECT_EQ(px(50, 51), 12);
  EXPECT_EQ(px(51, 50), 10);
  EXPECT_EQ(px(51, 51), 10);
  EXPECT_NE(px(52, 50), 10);
}

// Unlike drawPanel, pointInRect needs the upper left corner first: a rectangle given the other way
// round contains nothing.
TEST(PointInRect, IncludesBothCornersAndComparesSigned) {
  EXPECT_TRUE(pointInRect(75, 129, 82, 148, {75, 129}));
  EXPECT_TRUE(pointInRect(75, 129, 82, 148, {82, 148}));
  EXPECT_FALSE(pointInRect(75, 129, 82, 148, {83, 140}));
  EXPECT_FALSE(pointInRect(75, 129, 82, 148, {80, 128}));
  EXPECT_FALSE(pointInRect(82, 148, 75, 129, {80, 140})) << "corners are not reordered";
  EXPECT_TRUE(pointInRect(-5, -5, 5, 5, {-1, 0}));
}

// The arms are the pixels 2 and 3 away from the centre in four directions. At (318, 2) the right
// arm (320, 321) is lost and the upper one keeps just row 0, which leaves 2 + 2 + 1 = 5.
TEST_F(Widgets, PointerAtTheEdgesDrawsOnlyItsOnScreenArmsAndErasesWithoutATrace) {
  struct Case {
    int16_t x, y;
    int expectedPixels;
  };
  // The crosshair has 8 arm pixels; at (0, 100) the left arm is off screen.
  for (const Case& c : {Case{160, 100, 8}, Case{0, 100, 6}, Case{319, 199, 4}, Case{1, 0, 4},
                        Case{318, 2, 5}, Case{0, 0, 4}}) {
    patternDisplay();
    std::vector<uint8_t> before(display, display + kScreenBytes);
    drawPointer(c.x, c.y, 190);
    int changed = 0;
    for (int i = 0; i < kScreenBytes; ++i) changed += display[i] != before[static_cast<size_t>(i)];
    int drawn = 0;
    for (int i = 0; i < kScreenBytes; ++i) drawn += display[i] == 190;
    // Equal counts mean that each changed pixel took the pointer's colour and none got another
    // value.
    EXPECT_EQ(drawn, changed);
    EXPECT_EQ(changed, c.expectedPixels) << c.x << "," << c.y;
    if (c.x == 160) {
      EXPECT_EQ(px(160, 97), 190);
      EXPECT_EQ(px(160, 98), 190);
      EXPECT_EQ(px(162, 100), 190);
      EXPECT_EQ(px(163, 100), 190);
      EXPECT_NE(px(160, 99), 190);
      EXPECT_NE(px(161, 101), 190);
    }
    erasePointer(c.x, c.y);
    EXPECT_EQ(std::memcmp(before.data(), display, kScreenBytes), 0) << c.x << "," << c.y;
  }
}

// The driver's x runs to 639 for 320 screen columns, so 639 / 2 gives 319, while y is passed on
// unchanged. The buttons are a bit mask, and both together (3) match neither of the two "alone"
// constants.
TEST_F(Widgets, MouseReadingHalvesXAndReportsBothButtonsAsThree) {
  EXPECT_TRUE(mouseReset());
  mouseSetSpeed(40, 40);
  pc::headless::setMouse(639, 199, 3);
  const MouseState raw = mouseRead();
  EXPECT_EQ(raw.x, 639);
  const MouseState m = mouseReadScreen();
  EXPECT_EQ(m.x, 319);
  EXPECT_EQ(m.y, 199);
  EXPECT_EQ(m.buttons, 3);
  EXPECT_NE(m.buttons, kLeftButtonAlone);
  EXPECT_NE(m.buttons, kRightButtonAlone);
}

}  // namespace
