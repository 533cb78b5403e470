// Letter-by-letter text: where the lines go, what the mouth flash changes, how
// long it takes, and the key that silences the writers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gfxcore/font.h"
#include "gfxcore/screen.h"
#include "gfxcore/typetext.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "tests/support/gamemachine.h"
#include "tests/support/testsupport.h"

namespace {

using Machine = testsupport::ScriptedMachine;

// A scratch directory holding zrvdata/temp.gly, a font of solid blocks.
class FontDirectory : public testsupport::ScratchDirectory {
 public:
  // Holding the font in a scratch directory lets loadFont find it by its relative name. Each test
  // declares this before its Machine, so the machine is destroyed first, while the directory still
  // exists.
  FontDirectory() { write("zrvdata/temp.gly", testsupport::blockFont()); }
};

// The expected patch: row j, from 0 to rows inclusive, lies drop + j below the head's y and spans
// halfWidth - j columns to each side of its x.
struct PatchCase {
  int16_t size;
  int rows, halfWidth, drop;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in PatchCase's namespace;
// without it a failure prints the struct's raw bytes.
void PrintTo(const PatchCase& c, std::ostream* os) { *os << "flash size " << c.size; }

// The flash patch for the sizes the screens use: 12 (briefings), 20 (ending), 22 (welcome).
class FlashPatch : public ::testing::TestWithParam<PatchCase> {};

TEST_P(FlashPatch, changesExactlyTheNarrowingBandBelowTheHead) {
  const PatchCase c = GetParam();
  FontDirectory dir;
  Machine machine;
  // 250 is high enough to clamp: 250 + 26 stops at 255, and 255 - 26 leaves 229, so the patch
  // stays visible afterwards. From a lower value the two passes would cancel out and show no
  // shape.
  std::memset(display, 250, kScreenBytes);
  const int16_t fx = 160, fy = 84;
  const double before = pc::headless::nowMs();
  // "Z" has strength 26: the first pass clamps at 255, the second leaves 229.
  flashLetterMark(fx, fy, c.size, 50, 'Z', display);
  EXPECT_DOUBLE_EQ(pc::headless::nowMs() - before, 100.0);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // For size 12, j = 0 is row 88 with x from 152 to 168, and j = 2 is row 90 with x from 154
      // to 166.
      const int j = y - (fy + c.drop);
      const bool inPatch =
          j >= 0 && j <= c.rows && x >= fx - c.halfWidth + j && x <= fx + c.halfWidth - j;
      ASSERT_EQ(display[y * 320 + x], inPatch ? 229 : 250)
          << "size " << c.size << " at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CallerSizes, FlashPatch,
                         ::testing::Values(PatchCase{12, 2, 8, 4}, PatchCase{20, 4, 13, 7},
                                           PatchCase{22, 4, 15, 7}),
                         [](const auto& p) { return "size" + std::to_string(p.param.size); });

TEST(FlashLetterMark, spaceAndLineBreakOnlyWaitAndOtherLettersRestore) {
  FontDirectory dir;
  Machine machine;
  // 100 leaves room for strength 33: up to 133, then back to 100.
  std::memset(display, 100, kScreenBytes);
  flashLetterMark(160, 84, 12, 50, ' ', display);
  flashLetterMark(160, 84, 12, 50, '*', display);
  flashLetterMark(160, 84, 12, 50, 'a', display);  // strength 33, no clamping
  // Three calls at two 50 ms delays each: the space and the line break take as long as a letter.
  EXPECT_DOUBLE_EQ(pc::headless::nowMs(), 300.0);
  for (int i = 0; i < kScreenBytes; ++i) ASSERT_EQ(display[i], 100) << i;
}

TEST(TypeText, breaksLinesElevenRowsApartAtTheStartColumn) {
  FontDirectory dir;
  Machine machine;
  loadFont("zrvdata\\temp.gly", 0, 0, backBuffer);
  // Each '*' ends a line and is not drawn; the rows that follow are 20, 31 and 42.
  typeText("WELCOME TO *THE GREAT*ADVENTURE OF", 0, 0, 20, 20, 160, 33, 22, 50, 10, backBuffer);
  // Each fixture glyph is a solid block drawn bold: 5 columns, 9 rows, 6 apart.
  for (int16_t top : {int16_t{20}, int16_t{31}, int16_t{42}}) {
    EXPECT_EQ(getPixel(20, top, display), 10) << top;
    EXPECT_EQ(getPixel(24, static_cast<int16_t>(top + 8), display), 10) << top;
    EXPECT_EQ(getPixel(19, top, display), 0) << top;
    EXPECT_EQ(getPixel(20, static_cast<int16_t>(top - 1), display), 0) << top;
  }
  // "ADVENTURE OF": letters at 20, 26, ... 68, the space advances 9 + 2, "O" at 85.
  EXPECT_EQ(getPixel(85, 42, display), 10);
  EXPECT_EQ(getPixel(84, 42, display), 0);
  EXPECT_EQ(getPixel(73, 42, display), 0);
  // The last line fills rows 42 to 50, so any ink from row 51 down would be a line too many.
  EXPECT_EQ(testsupport::countColour(display, 10, 0, 51, 319, 199), 0);
  // 34 characters at two flash delays each.
  EXPECT_DOUBLE_EQ(pc::headless::nowMs(), 34 * 100.0);
}

TEST(TypeText, emptyTextDrawsNothingAndTakesNoTime) {
  FontDirectory dir;
  Machine machine;
  loadFont("zrvdata\\temp.gly", 0, 0, backBuffer);
  typeText("", 0, 0, 20, 20, 160, 33, 22, 50, 10, backBuffer);
  EXPECT_DOUBLE_EQ(pc::headless::nowMs(), 0.0);
  EXPECT_EQ(testsupport::countColour(display, 10, 0, 0, 319, 199), 0);
}

TEST(TypeTextCentred, centresOnTheBoldMeasureWithSpacingTwo) {
  FontDirectory dir;
  Machine machine;
  // The font must be in backBuffer at the same (0, 0) that the writer is given as its source.
  loadFont("zrvdata\\temp.gly", 0, 0, backBuffer);
  // "AB" measures (3 + 1) x 2 + 2 x 2 = 12: x = 127 - 6 = 121 between 5 and 250.
  typeTextCentred("AB", 0, 0, 5, 250, 33, 125, 84, 12, 50, 42, backBuffer);
  EXPECT_EQ(getPixel(121, 33, display), 42);
  EXPECT_EQ(getPixel(120, 33, display), 0);
  EXPECT_EQ(getPixel(127, 33, display), 42);  // "B" at 121 + 4 + 2
  // The bottom right corner of "B": 127 + 4 across, 33 + 8 down.
  EXPECT_EQ(getPixel(131, 41, display), 42);
  EXPECT_EQ(getPixel(132, 33, display), 0);
  EXPECT_DOUBLE_EQ(pc::headless::nowMs(), 200.0);
}

TEST(TypeText, aWaitingKeySilencesBothWritersAndStaysForTheCaller) {
  FontDirectory dir;
  Machine machine;
  loadFont("zrvdata\\temp.gly", 0, 0, backBuffer);
  // Queued before either writer starts, so both must find it, and neither may take it out of the
  // queue.
  pc::headless::typeKey(testsupport::key("a"));
  typeText("HELLO", 0, 0, 20, 20, 160, 33, 22, 50, 10, backBuffer);
  typeTextCentred("HELLO", 0, 0, 0, 319, 60, 160, 84, 12, 50, 10, backBuffer);
  EXPECT_DOUBLE_EQ(pc::headless::nowMs(), 0.0);
  EXPECT_EQ(testsupport::countColour(display, 10, 0, 0, 319, 199), 0);
  ASSERT_TRUE(pc::keyPressed());
  EXPECT_EQ(pc::readKey(), 'a');
}

TEST(TypeText, aKeyPressedDuringALineLetsItFinishButSilencesTheNext) {
  FontDirectory dir;
  // "FIRST" takes 5 x 100 ms, so a key at 150 ms arrives during its second letter.
  Machine machine({testsupport::keyAt(150, "a")});
  loadFont("zrvdata\\temp.gly", 0, 0, backBuffer);
  typeTextCentred("FIRST", 0, 0, 0, 319, 20, 160, 84, 12, 50, 10, backBuffer);
  // A colour of its own lets any pixel of the second line be counted apart from the first.
  typeTextCentred("SECOND", 0, 0, 0, 319, 40, 160, 84, 12, 50, 11, backBuffer);
  // Five whole letters of 5 columns by 9 rows, 225 pixels: the key did not cut the line short.
  EXPECT_EQ(testsupport::countColour(display, 10, 0, 20, 319, 28), 5 * 5 * 9);
  EXPECT_EQ(testsupport::countColour(display, 11, 0, 0, 319, 199), 0);
  // Only the first line's time has passed; the silenced one adds no delay.
  EXPECT_DOUBLE_EQ(pc::headless::nowMs(), 500.0);
  EXPECT_TRUE(pc::keyPressed());
}

}  // namespace
