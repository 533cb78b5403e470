// How far apart the glyphs look on the help and about screens: the shipped font
// keeps its closest pair at the distance it was redrawn for, and the measure
// itself tells equal glyphs from different ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/data/datatestutil.h"
#include "tests/support/testsupport.h"
#include "tools/wormdata/fontsource.h"
#include "tools/wormdata/glyphdistance.h"

using namespace wormdata;
using namespace datatest;

namespace {

std::vector<uint8_t> shippedFont() {
  std::vector<uint8_t> font;
  std::string error;
  EXPECT_TRUE(compileFontSource(testsupport::sourceDir() + "/data/font/glyphs.txt", font, error))
      << error;
  return font;
}

// The font was redrawn until no two glyphs came closer than this; a later
// redraw must not bring two of them back together unnoticed.
constexpr int kSmallestDistance = 9;

TEST(GlyphDistance, NoTwoShippedGlyphsComeCloserThanTheRedrawLeftThem) {
  const GlyphDistances d = measureGlyphDistances(shippedFont());
  const std::vector<GlyphPair> pairs = closestPairs(d);
  ASSERT_EQ(pairs.size(), 40u * 39 / 2);
  EXPECT_GE(pairs.front().distance, kSmallestDistance)
      << glyphCharacter(pairs.front().a) << " and " << glyphCharacter(pairs.front().b);
  // Every glyph leaves some text behind the halo; none is all text.
  for (const GlyphMask& mask : d.masks) {
    int lit = 0;
    for (bool b : mask.lit) lit += b;
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, kMaskWidth * kMaskHeight / 2);
  }
}

TEST(GlyphDistance, EqualGlyphsAreNoDistanceApartAndTheTableIsSymmetric) {
  std::vector<uint8_t> font = shippedFont();
  // "b" drawn as "a"; "d" one ink pixel apart from "c".
  for (int j = 0; j < 8; ++j) font[8 + static_cast<size_t>(j)] = font[static_cast<size_t>(j)];
  for (int j = 0; j < 8; ++j) font[24 + static_cast<size_t>(j)] = font[16 + static_cast<size_t>(j)];
  font[24 + 4] = static_cast<uint8_t>(font[24 + 4] ^ 0x10);  // column 4, row 4: in C's mouth
  const GlyphDistances d = measureGlyphDistances(font);
  EXPECT_EQ(d.distance[0][1], 0);
  EXPECT_GT(d.distance[2][3], 0);
  EXPECT_LT(d.distance[2][3], kSmallestDistance);
  for (int a = 0; a < kMeasuredGlyphs; ++a) {
    EXPECT_EQ(d.distance[static_cast<size_t>(a)][static_cast<size_t>(a)], 0);
    for (int b = 0; b < kMeasuredGlyphs; ++b)
      EXPECT_EQ(d.distance[static_cast<size_t>(a)][static_cast<size_t>(b)],
                d.distance[static_cast<size_t>(b)][static_cast<size_t>(a)]);
  }
  const GlyphPair closest = closestPairs(d).front();
  EXPECT_EQ(closest.a, 1);
  EXPECT_EQ(closest.b, 2);
}

class GlyphDistanceCommand : public testsupport::ScratchTest {};

TEST_F(GlyphDistanceCommand, ReportsTheSmallestDistanceAndDrawsTheClosestPairs) {
  const ToolRun run = runTool(std::string("glyph-distance --data ") + WORM_DATA_DIR + " pairs.png");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<uint8_t> font;
  std::string error;
  ASSERT_TRUE(compileFontSource(testsupport::sourceDir() + "/data/font/glyphs.txt", font, error));
  const int smallest = closestPairs(measureGlyphDistances(font)).front().distance;
  EXPECT_NE(run.out.find("Smallest distance: " + std::to_string(smallest) + "\n"),
            std::string::npos)
      << run.out;
  EXPECT_GT(std::filesystem::file_size("pairs.png"), 100u);
  const ToolRun missing = runTool("glyph-distance --data nowhere");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("nowhere/temp.gly"), std::string::npos) << missing.err;
}

}  // namespace
