// The menu contrast measure, on two visits whose look is known: under a grey
// wave palette the items stand far from the pattern, while under wave lengths
// 20, 30 and 20 the "options" entry over pattern 4 takes the pattern's own
// luminance, the sinking entry that players see.
#include <gtest/gtest.h>

#include <string>

#include "tools/wormdata/menucontrast.h"

using namespace wormdata;

namespace {

TEST(MenuContrast, SeesGreyPalettesClearAndASinkingEntrySunk) {
  std::string error;
  MenuContrast grey;
  ASSERT_TRUE(measureMenuContrast(WORM_DATA_DIR, grey, error, {40, 40, 40}, 1)) << error;
  EXPECT_EQ(grey.visits, kMenuPatterns);
  EXPECT_GE(grey.smallestTextContrast, 100);
  EXPECT_EQ(grey.visitsBelow[2], 0);

  MenuContrast sinking;
  ASSERT_TRUE(measureMenuContrast(WORM_DATA_DIR, sinking, error, {20, 30, 20}, 1)) << error;
  EXPECT_LE(sinking.smallestTextContrast, 2);
  EXPECT_EQ(sinking.weakestEntry, 1);  // "options"
  EXPECT_EQ(sinking.weakestPattern, 4);
  EXPECT_GE(sinking.visitsBelow[0], 1);
  EXPECT_LE(sinking.smallestDifference, sinking.smallestTextContrast);

  MenuContrast missing;
  EXPECT_FALSE(measureMenuContrast("nowhere", missing, error, {16, 16, 16}, 1));
  EXPECT_NE(error.find("nowhere/temp.gly"), std::string::npos) << error;
}

}  // namespace
