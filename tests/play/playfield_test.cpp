// The playfield drawing operations on the fixture world picture.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "gfxcore/primitives.h"
#include "gfxcore/screen.h"
#include "play/playfield.h"
#include "playfixture.h"

namespace pf = playfixture;

namespace {

class Playfield : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto picture = pf::worldPicture(pf::World{});
    std::copy(picture.begin(), picture.begin() + kScreenBytes, backBuffer);
  }
  pf::Machine machine;
};

TEST_F(Playfield, BackgroundTexturesAndPicture) {
  // Texture A everywhere; texture B with bgChoice: field pixel (5, 5) shows (307, 187).
  drawBackground(0, backBuffer);
  EXPECT_EQ(getPixel(5, 5, backBuffer), pf::textureA(7, 7));
  EXPECT_EQ(getPixel(254, 194, backBuffer), pf::textureA(16, 16));
  drawBackground(1, backBuffer);
  EXPECT_EQ(getPixel(5, 5, backBuffer), getPixel(307, 187, backBuffer));
  EXPECT_EQ(getPixel(5, 5, backBuffer), pf::textureB(7, 7));
  EXPECT_EQ(getPixel(30, 100, backBuffer), pf::textureB(12, 2));
  // Outside the field nothing changes.
  EXPECT_EQ(getPixel(4, 5, backBuffer), 0);
  EXPECT_EQ(getPixel(255, 100, backBuffer), 0);
  EXPECT_EQ(getPixel(100, 195, backBuffer), 0);

  // bgPicture: colour 0 takes the chosen texture, colour 1 the other, the rest stays.
  putPixel(10, 10, 0, backBuffer);
  putPixel(11, 10, 1, backBuffer);
  putPixel(12, 10, 99, backBuffer);
  drawBackground(2, backBuffer);
  EXPECT_EQ(getPixel(10, 10, backBuffer), pf::textureA(12, 12));
  EXPECT_EQ(getPixel(11, 10, backBuffer), pf::textureB(13, 12));
  EXPECT_EQ(getPixel(12, 10, backBuffer), 99);
  putPixel(10, 10, 0, backBuffer);
  putPixel(11, 10, 1, backBuffer);
  drawBackground(3, backBuffer);
  EXPECT_EQ(getPixel(10, 10, backBuffer), pf::textureB(12, 12));
  EXPECT_EQ(getPixel(11, 10, backBuffer), pf::textureA(13, 12));
}

TEST_F(Playfield, TilesSkipOrRestoreTransparentPixels) {
  fillRect(20, 20, 40, 40, 9, display);
  putPixel(20, 20, 77, backBuffer);  // the background under the tile's corner
  drawTile(63, 0, 20, 20, backBuffer, display);
  EXPECT_EQ(getPixel(20, 20, display), 9);  // transparent corner: display kept
  EXPECT_EQ(getPixel(22, 22, display), pf::kBodyColour);
  drawTileOver(63, 0, 20, 20, backBuffer, display);
  EXPECT_EQ(getPixel(20, 20, display), 77);  // transparent corner: the source's own pixel
  EXPECT_EQ(getPixel(21, 20, display), pf::kBodyColour);
  EXPECT_EQ(getPixel(25, 20, display), 9);  // nothing beyond the 5 x 5 block

  // The colour block adds 16 per block, wrapping.
  drawTile(22, 3, 30, 30, backBuffer, display);
  EXPECT_EQ(getPixel(32, 32, display), pf::obstacleColour(22) + 48);
  drawTile(63, 14, 30, 30, backBuffer, display);
  EXPECT_EQ(getPixel(32, 32, display), static_cast<uint8_t>(pf::kBodyColour + 224));
  // Tile numbers past the sheet's 64 take the next band of rows (here rows 5..9).
  putPixel(5 * 3 + 1, 6, 88, backBuffer);
  drawTile(67, 0, 50, 50, backBuffer, display);
  EXPECT_EQ(getPixel(51, 51, display), 88);
}

TEST_F(Playfield, NumbersHaveFiveDigitsWithOffset) {
  fillRect(263, 92, 312, 103, 250, display);
  drawNumber5(263, 92, 105, backBuffer, 4);
  const int expected[5] = {0, 0, 1, 0, 5};
  for (int k = 0; k < 5; ++k) {
    const int d = expected[k];
    for (int c = 0; c < 10; ++c) {
      for (int r = 0; r < 12; ++r) {
        const uint8_t src = pf::digitPixel(d, c + 1, r);
        const uint8_t want = src == 0 ? 0 : static_cast<uint8_t>(src + 4);
        ASSERT_EQ(
            getPixel(static_cast<int16_t>(263 + 10 * k + c), static_cast<int16_t>(92 + r), display),
            want)
            << "digit " << k << " column " << c << " row " << r;
      }
    }
  }
  drawNumber5(263, 92, 65535, backBuffer, 0);
  EXPECT_EQ(getPixel(263 + 2, 92 + 5, display), pf::digitPixel(6, 3, 5));
  EXPECT_EQ(getPixel(263 + 42, 92 + 5, display), pf::digitPixel(5, 3, 5));
}

TEST_F(Playfield, MinimapColourOfATile) {
  EXPECT_EQ(minimapColour(1, backBuffer), pf::kFruitColour[1]);
  EXPECT_EQ(minimapColour(40, backBuffer), pf::obstacleColour(40));
  EXPECT_EQ(minimapColour(pf::kHollowTile, backBuffer), 55);  // first lit pixel by rows
  EXPECT_EQ(minimapColour(0, backBuffer), 0);                 // tile 0 is empty
}

TEST_F(Playfield, TargetRingIsDottedClippedAndErased) {
  // Radius 50 around (30, 30): points left of x 5 or above y 5 are not drawn.
  copyScreen(backBuffer, display);
  drawTargetRing(30, 30, 50, 32);
  std::set<std::pair<int, int>> drawn;
  for (int16_t x = 0; x < 256; ++x) {  // the field holds no 32 of its own
    for (int16_t y = 0; y < 200; ++y) {
      if (getPixel(x, y, display) == 32) drawn.insert({x, y});
    }
  }
  std::set<std::pair<int, int>> expected;
  for (int i = 0; i <= 64; ++i) {
    const double t = 0.1 * i;
    const int px = 30 + nearest(50 * std::cos(t));
    const int py = 30 + nearest(50 * std::sin(t));
    if (px >= 5 && px <= 254 && py >= 5 && py <= 193) expected.insert({px, py});
  }
  EXPECT_EQ(drawn, expected);
  EXPECT_GT(drawn.size(), 10u);
  EXPECT_TRUE(drawn.count({80, 30}));  // t = 0
  // Row 194, the field's last, is never reached by a ring.
  drawTargetRing(100, 144, 50, 32);
  for (int16_t x = 0; x < 320; ++x) EXPECT_NE(getPixel(x, 194, display), 32);

  eraseTargetRing(30, 30, 50, backBuffer);
  eraseTargetRing(100, 144, 50, backBuffer);
  for (int i = 0; i < kScreenBytes; ++i) ASSERT_EQ(display[i], backBuffer[i]) << i;
}

}  // namespace
