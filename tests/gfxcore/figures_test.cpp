// Worm figures: the wiggle of the balls, the head's eyes, pupils and mouth, the
// highlight offset with its halves taken downwards, and the clamped shadow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gfxcore/figures.h"
#include "gfxcore/primitives.h"
#include "gfxcore/screen.h"
#include "tests/support/gamemachine.h"

namespace {

using Machine = testsupport::ScriptedMachine;

struct Surface {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(65536, 0);
  BufferRef ref() { return bytes.data(); }
  uint8_t at(int x, int y) const { return bytes[static_cast<size_t>(y * 320 + x)]; }
};

TEST(WormFigure, ringedHeadOfRadius12HasPupilsAndMouthWhereTheHeadSizesPutThem) {
  Machine machine;
  Surface body, worm;
  drawWormBody(160, 84, 12, 5, 100, 0, 177, body.ref());
  drawWormRinged(160, 84, 12, 5, 100, 0, 177, 97, worm.ref());
  EXPECT_EQ(worm.at(155, 80), 90);
  EXPECT_EQ(worm.at(165, 80), 90);
  // Mouth rows 88 .. 90 over 152..168, 153..167, 154..166, darkened by 175 (at least to 0);
  // everything else outside the eyes (radius 3 around the pupils) is the body as drawn.
  int darkened = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool nearEye =
          std::abs(y - 80) <= 3 && (std::abs(x - 155) <= 3 || std::abs(x - 165) <= 3);
      if (nearEye) continue;
      const int j = y - 88;
      const bool inMouth = j >= 0 && j <= 2 && x >= 152 + j && x <= 168 - j;
      const int expected = inMouth ? std::max(0, body.at(x, y) - 175) : body.at(x, y);
      ASSERT_EQ(worm.at(x, y), expected) << x << "," << y;
      darkened += inMouth && worm.at(x, y) != body.at(x, y);
    }
  }
  EXPECT_EQ(darkened, 17 + 15 + 13);
}

TEST(WormFigure, oneBallIsAHeadAloneAndNoBallsLeaveOnlyTheEyes) {
  Machine machine;
  Surface one, none;
  drawWormRound(100, 100, 12, 1, 100, 7, 30, 113, one.ref());
  drawWormRound(100, 100, 12, 0, 100, 7, 30, 113, none.ref());
  EXPECT_EQ(one.at(95, 96), 90);
  EXPECT_EQ(one.at(105, 96), 90);
  int lit = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (one.at(x, y) != 0) {
        ++lit;
        ASSERT_LE((x - 100) * (x - 100) + (y - 100) * (y - 100), 12 * 12) << x << "," << y;
      }
      // Without balls only the eyes (cones of radius 3 at (95, 96) and (105, 96)) are lit.
      const bool nearEye = (x - 95) * (x - 95) + (y - 96) * (y - 96) < 9 ||
                           (x - 105) * (x - 105) + (y - 96) * (y - 96) < 9;
      if (!nearEye) {
        ASSERT_EQ(none.at(x, y), 0) << x << "," << y;
      }
    }
  }
  EXPECT_GT(lit, 400);
  EXPECT_EQ(none.at(95, 96), 90);
  EXPECT_EQ(none.at(105, 96), 90);
  EXPECT_EQ(none.at(96, 96), 113 + 2);
}

TEST(WormFigure, ballsFollowTheSineWiggleAndStandOnTheStepOfTheirStyle) {
  Machine machine;
  // Cone balls are brightest (base + r) at their centres, which later balls never cover.
  Surface cone;
  drawWormCone(160, 40, 10, 5, 100, 10, 100, 200, cone.ref());
  const int dx[5] = {0, 8, 9, 1, -8};  // nearest(10 sin i)
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(cone.at(160 + dx[i], 40 + 17 * i), 110) << "ball " << i;
  }
  // With no amplitude the cone figure is mirror-symmetric about its column.
  Surface straight;
  drawWormCone(160, 40, 10, 5, 100, 0, 100, 200, straight.ref());
  for (int y = 0; y < 200; ++y) {
    for (int d = 1; d <= 30; ++d) ASSERT_EQ(straight.at(160 - d, y), straight.at(160 + d, y));
  }
}

struct OffsetCase {
  int16_t r, h;
};
void PrintTo(const OffsetCase& c, std::ostream* os) { *os << "radius " << c.r << ", h " << c.h; }
class HighlightOffset : public ::testing::TestWithParam<OffsetCase> {};

// The ringed body is brightest (base + r) exactly at the highlight, h up and left of the centre.
TEST_P(HighlightOffset, putsTheBrightestPointAtTheCentreMinusH) {
  const OffsetCase c = GetParam();
  Machine machine;
  Surface s;
  drawWormBody(160, 100, c.r, 1, 100, 0, 10, s.ref());
  int bestX = 0, bestY = 0, best = -1;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (s.at(x, y) > best) best = s.at(x, y), bestX = x, bestY = y;
    }
  }
  EXPECT_EQ(best, 10 + c.r);
  EXPECT_EQ(bestX, 160 - c.h);
  EXPECT_EQ(bestY, 100 - c.h);
}

INSTANTIATE_TEST_SUITE_P(Radii, HighlightOffset,
                         ::testing::Values(OffsetCase{8, 2}, OffsetCase{24, 7}, OffsetCase{12, 4},
                                           OffsetCase{20, 6}, OffsetCase{16, 5}),
                         [](const auto& p) { return "radius" + std::to_string(p.param.r); });

TEST(WormShadow, darkensAndBrightensWithinTheByteRange) {
  Machine machine;
  Surface dark, bright;
  std::memset(dark.ref(), 5, 64000);
  std::memset(bright.ref(), 250, 64000);
  drawWormShadow(100, 50, 11, 5, 100, 0, -8, dark.ref());
  drawWormShadow(100, 50, 11, 5, 100, 0, 8, bright.ref());
  // Balls of radius 11 stand 21 rows apart; the discs reach strictly less than 11.
  EXPECT_EQ(dark.at(100, 50), 0);
  EXPECT_EQ(dark.at(100, 50 + 4 * 21), 0);
  EXPECT_EQ(dark.at(100, 50 + 4 * 21 + 11), 5);
  EXPECT_EQ(bright.at(100, 71), 255);
  EXPECT_EQ(bright.at(100, 60), 255);
  EXPECT_EQ(bright.at(112, 50), 250);
}

}  // namespace
