// The font strip, the glyph mapping, the three drawers, the measures and centring.
#include "gfxcore/font.h"

#include <cstring>

#include "machine.h"

namespace {

// Loads a small made-up font into the back buffer, draws text from it onto the display and
// compares pixels, returned widths and measures with hand-worked values. Keeping the font and the
// text on different surfaces lets a count of non-zero display pixels see only the text. Each glyph
// is one buffer column of eight bytes, and each drawer finds its glyphs through the same font
// position that loadFont was given. The drawers and the measures follow different width rules, and
// the centring tests depend on which measure is used.
constexpr int16_t kFontX = 270;
constexpr int16_t kFontY = 190;
// Any non-zero ink would do for the counts, since the display is cleared to 0 between drawings.
constexpr uint8_t kInk = 7;

// Glyph g lights column j in row j for j = 0 .. g mod 6, so its last lit column is
// g mod 6: "a" (1) spans 2 columns, "e" (5) 6, "f" (6) 1, "&" (38) 3, "*" (42) 1.
std::vector<uint8_t> testFont(int glyphs) {
  std::vector<uint8_t> bytes;
  // Glyphs are numbered from 1, so the eight bytes of glyph g start at (g - 1) x 8. Byte j is the
  // glyph's column j and bit j its row j, which makes every glyph a diagonal.
  for (int g = 1; g <= glyphs; ++g)
    for (int j = 0; j < 8; ++j)
      bytes.push_back(j <= g % 6 ? static_cast<uint8_t>(1 << j) : uint8_t{0});
  return bytes;
}

// Gives each test a freshly loaded font of 44 glyphs. The three wrappers fix the font position,
// ink and surfaces and pass the drawer's result through, so a test states only text, place,
// spacing and scale.
class Font : public MachineTest {
 public:
  void SetUp() override {
    MachineTest::SetUp();
    // The buffer must be clear before the font goes in, because StripHoldsOneGlyphPerColumn counts
    // every non-zero byte in it. The file has to be written before loadFont reads it.
    font_ = clearedBackBuffer();
    writeFile("temp.gly", testFont(44));
    loadFont("temp.gly", kFontX, kFontY, font_);
  }
  int16_t bold(const std::string& t, int16_t x, int16_t y, int16_t spacing) {
    return drawTextBold(t, kFontX, kFontY, x, y, spacing, kInk, font_, display);
  }
  int16_t plain(const std::string& t, int16_t x, int16_t y, int16_t spacing) {
    return drawTextPlain(t, kFontX, kFontY, x, y, spacing, kInk, font_, display);
  }
  int16_t scaled(const std::string& t, int16_t x, int16_t y, int16_t spacing, int16_t sx,
                 int16_t sy) {
    return drawTextScaled(t, kFontX, kFontY, x, y, spacing, sx, sy, kInk, font_, display);
  }
  // The display's picture as it is now, to compare two drawings.
  static std::vector<uint8_t> shown() { return {display, display + kScreenBytes}; }
  BufferRef font_ = nullptr;
};

TEST(GlyphIndex, MapsLettersDigitsAndTheRest) {
  struct Case {
    char ch;
    uint8_t glyph;
  };
  // Letters of either case give 1..26 and digits 27..36; the other characters listed keep their
  // own character code. The ranges overlap, so "!" (33) lands on the glyph of "6", and "$" (36) on
  // that of "9".
  for (const Case& c :
       {Case{'A', 1}, Case{'a', 1}, Case{'Z', 26}, Case{'z', 26}, Case{'0', 27}, Case{'9', 36},
        Case{'!', 33}, Case{'$', 36}, Case{'%', 37}, Case{'&', 38}, Case{'(', 40}, Case{'*', 42},
        Case{',', 44}, Case{':', 58}, Case{' ', 32}, Case{'.', 46}, Case{'@', 64}, Case{'[', 91}})
    EXPECT_EQ(glyphIndex(static_cast<uint8_t>(c.ch)), c.glyph) << c.ch;
}

TEST_F(Font, StripHoldsOneGlyphPerColumn) {
  const std::vector<uint8_t> bytes = testFont(44);
  for (int g = 1; g <= 44; ++g)
    for (int j = 0; j < 8; ++j)
      ASSERT_EQ(getPixel(static_cast<int16_t>(kFontX + g), static_cast<int16_t>(kFontY + j), font_),
                bytes[static_cast<size_t>((g - 1) * 8 + j)])
          << g << " " << j;
  // A zero byte of a glyph cannot be told from the cleared buffer, so only the non-zero bytes are
  // counted.
  int lit = 0;
  for (uint8_t b : bytes) lit += b != 0;
  EXPECT_EQ(countNonZero(font_), lit) << "nothing else of the buffer is touched";
}

TEST_F(Font, NineByteFileLoadsOneGlyph) {
  BufferRef buffer = font_;
  // The filler shows which columns loadFont wrote. Nine bytes make 9 / 8 = 1 whole glyph, and it
  // goes to column 1, not 0.
  fillScreen(0xAB, buffer);
  std::vector<uint8_t> nine = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  writeFile("nine.gly", nine);
  loadFont("nine.gly", 0, 0, buffer);
  EXPECT_EQ(getPixel(0, 0, buffer), 0xAB) << "column fontX is not written";
  for (int16_t j = 0; j < 8; ++j) EXPECT_EQ(getPixel(1, j, buffer), j + 1);
  EXPECT_EQ(getPixel(2, 0, buffer), 0xAB) << "the ninth byte is ignored";
  // Glyph 2 is outside the font: whatever lies in its column, it is empty.
  EXPECT_EQ(glyphWidth('b', 0, 0, buffer), 0);
  // The width is the index of the last non-zero column byte. All eight bytes are non-zero here, so
  // it is 7.
  EXPECT_EQ(glyphWidth('a', 0, 0, buffer), 7);
}

TEST_F(Font, ShortFileLoadsNoGlyphButTextStillAdvances) {
  writeFile("tiny.gly", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  // With every strip byte set, a glyph read in spite of the empty font would show up as ink.
  fillScreen(0xFF, font_);
  loadFont("tiny.gly", kFontX, kFontY, font_);
  // Both glyphs have width 0 and advance 0 + 1 + 2 = 3. The result leaves out the last spacing: 6
  // - 2 = 4.
  EXPECT_EQ(bold("ab", 10, 10, 2), 4);
  EXPECT_EQ(plain("ab", 10, 10, 2), 4);
  EXPECT_EQ(countNonZero(display), 0);
}

TEST_F(Font, MissingFontStopsTheProgram) {
  // loadFont ends the program when the file is absent, so it runs inside exitCodeOf, which hands
  // back the exit code.
  EXPECT_EQ(pc::headless::exitCodeOf([&] { loadFont("nofont.gly", 0, 0, font_); }), 2);
}

TEST_F(Font, GlyphWidths) {
  // Space and full stop have fixed widths and do not consult the strip: glyph 32 would give 32 mod
  // 6 = 2, and glyph 46 lies past the 44 loaded.
  EXPECT_EQ(glyphWidth(' ', kFontX, kFontY, font_), 8);
  EXPECT_EQ(glyphWidth('.', kFontX, kFontY, font_), 2);
  EXPECT_EQ(glyphWidth('e', kFontX, kFontY, font_), 5);
  EXPECT_EQ(glyphWidth('E', kFontX, kFontY, font_), 5);
  EXPECT_EQ(glyphWidth('f', kFontX, kFontY, font_), 0);
  EXPECT_EQ(glyphWidth(':', kFontX, kFontY, font_), 0) << "glyph 58 lies past the font";
}

TEST_F(Font, BoldInkIsTwoByTwo) {
  EXPECT_EQ(bold("a", 10, 20, 5), 2);
  // Column 0 row 0 and column 1 row 1, each a 2 x 2 block: 7 pixels in all.
  for (auto [x, y] :
       {std::pair{10, 20}, {11, 20}, {10, 21}, {11, 21}, {12, 21}, {11, 22}, {12, 22}})
    EXPECT_EQ(getPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), display), kInk)
        << x << "," << y;
  // The two blocks share pixel (11, 21), hence 4 + 4 - 1.
  EXPECT_EQ(countNonZero(display), 7);
}

TEST_F(Font, BoldAdvanceIsLastColumnPlusSpacingPlusOne) {
  // Each "e" advances 5 + 1 + 3 = 9, and the result drops the trailing spacing: 18 - 3 = 15.
  EXPECT_EQ(bold("ee", 10, 20, 3), 15);
  EXPECT_EQ(getPixel(19, 20, display), kInk) << "the second glyph starts 9 pixels on";
  EXPECT_EQ(getPixel(18, 20, display), 0);

  fillScreen(0, display);
  EXPECT_EQ(bold(" .", 10, 20, 2), 14);  // space 9 + 2, full stop 3 + 2
  // The space moves the cursor from 10 to 21, and the full stop is one 2 x 2 block starting seven
  // rows down.
  EXPECT_EQ(getPixel(21, 27, display), kInk);
  EXPECT_EQ(getPixel(22, 28, display), kInk);
  EXPECT_EQ(countNonZero(display), 4);
}

TEST_F(Font, PlainInkIsOnePixel) {
  // The advance rule is that of the bold drawer: "a" takes 1 + 1 + 1, so the full stop stands at
  // column 13.
  EXPECT_EQ(plain("a.", 10, 20, 1), 2 + 1 + 3);
  EXPECT_EQ(getPixel(10, 20, display), kInk);
  EXPECT_EQ(getPixel(11, 21, display), kInk);
  EXPECT_EQ(getPixel(13, 27, display), kInk) << "full stop at the cursor, row 7";
  EXPECT_EQ(countNonZero(display), 3);
  fillScreen(0, display);
  EXPECT_EQ(plain(" ", 10, 20, 4), 9);
}

TEST_F(Font, ScaledInkIsAnOverlappingBlock) {
  // A block is scaleX + 1 wide and scaleY + 1 high, so neighbours on a diagonal share a corner.
  // The result is 1 x 2 + 1 for the glyph plus scaleX; the spacing after the last glyph is left
  // out.
  EXPECT_EQ(scaled("a", 10, 20, 4, 2, 3), 5);
  // Column 0 row 0: the block (10..12, 20..23); column 1 row 1: (12..14, 23..26).
  EXPECT_EQ(getPixel(10, 20, display), kInk);
  EXPECT_EQ(getPixel(12, 23, display), kInk);
  EXPECT_EQ(getPixel(14, 26, display), kInk);
  EXPECT_EQ(getPixel(13, 22, display), 0);
  EXPECT_EQ(countNonZero(display), 12 + 12 - 1);

  fillScreen(0, display);
  EXPECT_EQ(scaled(" ", 10, 20, 4, 2, 3), 11) << "4 x scaleX + 1, then + scaleX";
  EXPECT_EQ(scaled(".", 10, 20, 0, 2, 3), 2 * 2 + 1 + 2);
  EXPECT_EQ(getPixel(10, 41, display), kInk) << "full stop at row 7 x scaleY";
  EXPECT_EQ(getPixel(12, 44, display), kInk);
  EXPECT_EQ(countNonZero(display), 12);
}

TEST_F(Font, EmptyStringsDrawNothing) {
  // The drawers take the trailing spacing off without checking for text, so an empty string gives
  // -3. The scaled drawer then adds scaleX: -3 + 2 = -1. The measures give 0.
  EXPECT_EQ(bold("", 10, 10, 3), -3);
  EXPECT_EQ(plain("", 10, 10, 3), -3);
  EXPECT_EQ(scaled("", 10, 10, 3, 2, 2), -1);
  EXPECT_EQ(measureTextBold("", kFontX, kFontY, 3, font_), 0);
  EXPECT_EQ(measureTextScaled("", kFontX, kFontY, 3, 2, font_), 0);
  EXPECT_EQ(countNonZero(display), 0);
}

TEST_F(Font, CaseAndSubstitutesShareGlyphs) {
  bold("a", 10, 10, 0);
  const std::vector<uint8_t> small = shown();
  fillScreen(0, display);
  bold("A", 10, 10, 0);
  EXPECT_EQ(shown(), small);

  fillScreen(0, display);
  // "!" keeps its code 33 and "6" maps to 27 + 6 = 33, so both draw the same glyph.
  plain("!", 10, 10, 0);
  const std::vector<uint8_t> bang = shown();
  fillScreen(0, display);
  plain("6", 10, 10, 0);
  EXPECT_EQ(shown(), bang);

  EXPECT_EQ(measureTextScaled("Hello World", kFontX, kFontY, 2, 3, font_),
            measureTextScaled("hELLO wORLD", kFontX, kFontY, 2, 3, font_));
  EXPECT_EQ(measureTextBold("Hello World", kFontX, kFontY, 2, font_),
            measureTextBold("hELLO wORLD", kFontX, kFontY, 2, font_));
}

TEST_F(Font, ColonDrawsNothingButAdvances) {
  using Draw = int16_t (*)(Font&, const std::string&);
  // Lambdas without captures convert to plain function pointers, so one loop can put all three
  // drawers through the same check.
  const Draw draws[] = {
      [](Font& f, const std::string& t) { return f.bold(t, 10, 10, 2); },
      [](Font& f, const std::string& t) { return f.plain(t, 10, 10, 2); },
      [](Font& f, const std::string& t) { return f.scaled(t, 10, 10, 2, 2, 2); },
  };
  for (Draw draw : draws) {
    fillScreen(0, display);
    const int16_t word = draw(*this, "email");
    const std::vector<uint8_t> picture = shown();
    fillScreen(0, display);
    // Glyph 58 lies past the font and has width 0, which leaves spacing 2 plus 1 whatever the
    // scale.
    EXPECT_EQ(draw(*this, "email:"), word + 2 + 1);
    EXPECT_EQ(shown(), picture);
  }
}

TEST_F(Font, DashGlyphBetweenWords) {
  // "e" advances 5 + 1 + 1; "&" (glyph 38) then lights columns 0..2 diagonally.
  plain("e&mail", 10, 50, 1);
  EXPECT_EQ(getPixel(17, 50, display), kInk);
  EXPECT_EQ(getPixel(18, 51, display), kInk);
  EXPECT_EQ(getPixel(19, 52, display), kInk);
  EXPECT_EQ(getPixel(19, 53, display), 0);
}

TEST_F(Font, StarIsALineBreakOnlyForBold) {
  // Glyph 42 has a single lit pixel, which the other two drawers show. Bold draws none of it but
  // still returns the advance of a glyph of width 0.
  EXPECT_EQ(bold("*", 10, 10, 2), 1);
  EXPECT_EQ(countNonZero(display), 0);
  plain("*", 10, 10, 2);
  EXPECT_EQ(getPixel(10, 10, display), kInk);
  // Without clearing, the pixel left by the plain drawer would satisfy the check on the scaled
  // one.
  fillScreen(0, display);
  scaled("*", 10, 10, 2, 1, 1);
  EXPECT_EQ(getPixel(10, 10, display), kInk);
}

TEST_F(Font, MeasuresFollowTheirOwnRules) {
  EXPECT_EQ(measureTextBold("ae", kFontX, kFontY, 2, font_), 2 + 6 + 4);
  EXPECT_EQ(measureTextBold("ae", kFontX, kFontY, 2, font_), bold("ae", 10, 10, 2) + 2)
      << "what the bold drawer advances, trailing spacing included";
  // The scaled measure adds spacing and scaleX x width for each glyph, without the extra 1 that
  // the bold measure counts: 2 x 2 + 3 x (1 + 5) = 22.
  EXPECT_EQ(measureTextScaled("ae", kFontX, kFontY, 2, 3, font_), 2 * 2 + 3 * 6);
  // The scaled drawer moves on by only 4 x scaleX + 1 for a space, so this measure is not its
  // advance.
  EXPECT_EQ(measureTextScaled(" ", kFontX, kFontY, 0, 2, font_), 16) << "a space counts 8 x scaleX";
  EXPECT_EQ(measureTextScaled(".", kFontX, kFontY, 1, 2, font_), 1 + 4);
}

TEST_F(Font, CentringTruncatesTowardZero) {
  drawTextCentred("a", kFontX, kFontY, 100, 200, 50, 0, 1, 1, kInk, font_, display);
  EXPECT_EQ(getPixel(149, 50, display), kInk) << "(300 - 1) / 2";
  EXPECT_EQ(getPixel(148, 50, display), 0);

  // (-10 + 0 - 5) / 2 is -7, not -8: the glyph starts at x = -7, the pixel (313, 49).
  fillScreen(0, display);
  drawTextCentred("e", kFontX, kFontY, -10, 0, 50, 0, 1, 1, kInk, font_, display);
  // The offset 50 x 320 - 7 equals 49 x 320 + 313, so a negative x lands at the right end of the
  // row above. Rounding down to -8 would light column 312 instead.
  EXPECT_EQ(getPixel(313, 49, display), kInk);
  EXPECT_EQ(getPixel(312, 49, display), 0);

  // The plain variant measures with scaleX 1 and draws single pixels.
  fillScreen(0, display);
  drawTextCentredPlain("ae", kFontX, kFontY, 0, 100, 30, 3, kInk, font_, display);
  // This is the scaled measure, 12, which gives x = 44. The bold measure would be 14 and put the
  // text at 43.
  const int16_t x = (100 - (2 * 3 + 6)) / 2;
  EXPECT_EQ(getPixel(x, 30, display), kInk);
  EXPECT_EQ(getPixel(static_cast<int16_t>(x + 1), 31, display), kInk);
  EXPECT_EQ(countNonZero(display), 2 + 6);

  // Scaled: "f" measures spacing 2 plus 3 x width 0.
  fillScreen(0, display);
  drawTextCentred("f", kFontX, kFontY, 0, 100, 30, 2, 3, 3, kInk, font_, display);
  // A glyph of width 0 still counts its spacing, so the text starts one column left of the middle.
  EXPECT_EQ(getPixel(49, 30, display), kInk) << "(100 - 2) / 2";
  EXPECT_EQ(getPixel(48, 30, display), 0);
}

TEST_F(Font, GlowSpreadsAroundTheText) {
  drawTextCentredGlow("a", kFontX, kFontY, 100, 200, 50, 0, 1, 1, 200, font_, display);
  // Drawn at x 149, width 3: the filter covers (146, 50) .. (152, 62).
  EXPECT_GT(getPixel(149, 50, display), 0);
  EXPECT_LT(getPixel(149, 50, display), 200) << "lit pixels lose one or more";
  EXPECT_GT(getPixel(148, 50, display), 0) << "light spreads to the left";
  EXPECT_GT(getPixel(150, 53, display), 0) << "and downwards";
  EXPECT_GT(getPixel(149, 49, display), 0) << "the row above receives half";
  // Light may leak one row above the filtered rectangle but not two. The checks at column 154 and
  // row 64 likewise stand two past its right and lower edges.
  EXPECT_EQ(getPixel(149, 48, display), 0);
  EXPECT_EQ(getPixel(154, 50, display), 0);
  EXPECT_EQ(getPixel(149, 64, display), 0);
  EXPECT_EQ(getPixel(140, 50, display), 0);
}

// The glow filters exactly the rectangle (x - 3, y) .. (x + w, y + 8 scaleY + 4). ":" has
// no glyph, so the only light is one marker pixel: the filter changes the picture
// if and only if the marker lies inside. ":" with spacing 2 and scaleX 2 measures 2,
// so x = (100 + 200 - 2) / 2 = 149, and the drawer returns w = 3 - 2 + 2 = 3: the
// rectangle is x 146 .. 152, y 50 .. 70 for scaleY 2.
TEST_F(Font, GlowFiltersExactlyItsRectangle) {
  struct Case {
    int16_t x, y;
    bool inside;
  };
  // The first four cases are the rectangle's corners, which must be included; the last four lie
  // one pixel beyond each side.
  const Case cases[] = {{146, 50, true},  {152, 70, true},  {152, 50, true},  {146, 70, true},
                        {145, 60, false}, {153, 60, false}, {149, 49, false}, {149, 71, false}};
  for (const Case& c : cases) {
    fillScreen(0, display);
    // The marker must be on the display before the call, since the filter works on whatever is
    // already there.
    putPixel(c.x, c.y, 100, display);
    drawTextCentredGlow(":", kFontX, kFontY, 100, 200, 50, 2, 2, 2, kInk, font_, display);
    // Filtering shows either as a changed marker or as light spread to other pixels, so both are
    // tested.
    const bool changed = getPixel(c.x, c.y, display) != 100 || countNonZero(display) != 1;
    EXPECT_EQ(changed, c.inside) << c.x << "," << c.y;
  }
}

}  // namespace
