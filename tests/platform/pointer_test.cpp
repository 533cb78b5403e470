// The host pointer to the mouse driver's range, the rule the window and the
// browser share: picture pixels, x doubled, held to the edge outside the picture.
#include <gtest/gtest.h>

#include "platform/pointer.h"

namespace {

using pc::pointer::DriverPosition;
using pc::pointer::driverPosition;
using pc::pointer::PictureArea;

TEST(PointerTest, HostPositionsMapToThePictureAndHoldToItsEdge) {
  // A 960 x 720 picture letterboxed at 80, 40 (three host pixels a picture
  // pixel across, 3.6 down).
  const PictureArea area{80, 40, 960, 720};
  struct Case {
    int x, y;
    int dx, dy;
    bool inside;
  };
  const Case cases[] = {
      {80, 40, 0, 0, true},        {82, 43, 0, 0, true},         {83, 44, 2, 1, true},
      {1039, 759, 638, 199, true}, {1040, 759, 638, 199, false}, {1039, 760, 638, 199, false},
      {79, 39, 0, 0, false},       {-5000, 400, 0, 100, false},  {5000, -9, 638, 0, false},
      {560, 400, 320, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    DriverPosition at;
    ASSERT_TRUE(driverPosition(c.x, c.y, area, at));
    EXPECT_EQ(at.x, c.dx);
    EXPECT_EQ(at.y, c.dy);
    EXPECT_EQ(at.inside, c.inside);
  }
  DriverPosition at;
  EXPECT_FALSE(driverPosition(1, 1, {0, 0, 0, 720}, at));
  EXPECT_FALSE(driverPosition(1, 1, {0, 0, 960, -1}, at));
}

}  // namespace
