// Picture files and the pixel filters.
#include "gfxcore/picture.h"

#include "machine.h"

namespace {

using Pictures = MachineTest;

// Checks picture loading and the pixel filters by exact pixel values. Files are written to the
// scratch directory and loaded into a back buffer of known contents; the filters start from a few
// lit pixels on black, so the expected sums can be worked out by hand. The filters differ in what
// they read: the spread and smooth filters work in place and see their own earlier results, while
// the halo filter reads a snapshot that it leaves on the display.
std::vector<uint8_t> pictureBytes(size_t size) {
  std::vector<uint8_t> bytes(size);
  // The row term keeps rows apart: 320 * 13 is 64 modulo 256, so without it the pattern would
  // repeat every four rows and a shift by four rows would go unnoticed.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + i / 320);
  return bytes;
}

TEST_F(Pictures, PictureOfSixtyFourThousandAndOneBytesLoadsWhole) {
  std::vector<uint8_t> file = pictureBytes(64002);  // bytes after the 64001st are not read
  writeFile("zor1.3", file);
  BufferRef buffer = clearedBackBuffer(0xEE);
  loadPicture("zor1.3", buffer);
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(buffer[i], file[static_cast<size_t>(i)]) << i;
  // The 64001st byte must be present in the file but does not reach the buffer: it is 200 here,
  // and index 64000 still holds the 0xEE fill.
  for (int i = 64000; i < 65536; ++i) ASSERT_EQ(buffer[i], 0xEE) << i;
}

TEST_F(Pictures, ShortOrMissingPictureStopsTheProgram) {
  // One byte short of the 64001 that a load demands, although all the pixels are there.
  writeFile("temp.tmp", pictureBytes(64000));
  BufferRef buffer = clearedBackBuffer(0xEE);
  EXPECT_EQ(pc::headless::exitCodeOf([&] { loadPicture("temp.tmp", buffer); }), 100);
  EXPECT_EQ(buffer[63999], pictureBytes(64000)[63999]) << "the bytes read so far stay";
  EXPECT_EQ(pc::headless::exitCodeOf([&] { loadPicture("zor1.9", buffer); }), 2);
}

TEST_F(Pictures, SaturatingAddAndSubtract) {
  struct Case {
    bool add;
    uint8_t source, amount, expected;
  };
  // Both limits are passed (200 + 100, 10 - 20) and also met exactly (0 + 255, 255 - 255).
  const Case cases[] = {{true, 200, 100, 255}, {true, 100, 100, 200}, {true, 0, 255, 255},
                        {false, 10, 20, 0},    {false, 30, 20, 10},   {false, 255, 255, 0}};
  BufferRef buffer = clearedBackBuffer();
  for (const Case& c : cases) {
    putPixel(10, 20, c.source, buffer);
    if (c.add)
      addSaturated(10, 20, c.amount, buffer, display);
    else
      subtractSaturated(10, 20, c.amount, buffer, display);
    EXPECT_EQ(getPixel(10, 20, display), c.expected)
        << (c.add ? "add " : "subtract ") << int(c.source) << " " << int(c.amount);
    EXPECT_EQ(getPixel(10, 20, buffer), c.source) << "the source stays";
  }
  putPixel(1, 1, 250, buffer);  // in place
  addSaturated(1, 1, 3, buffer, buffer);
  EXPECT_EQ(getPixel(1, 1, buffer), 253);
}

TEST_F(Pictures, SpreadFilterSmearsLeftAndDownInOnePass) {
  BufferRef buffer = clearedBackBuffer();
  putPixel(100, 100, 10, buffer);
  // The pass reaches the left and lower neighbours after the lit pixel, so they spread in turn:
  // (99, 100) receives 5 and hands 2 on to (98, 100). The right and upper ones were already passed
  // and only receive.
  spreadFilter(0, 0, 319, 199, 255, buffer);
  EXPECT_LE(getPixel(100, 100, buffer), 9);
  EXPECT_GT(getPixel(99, 100, buffer), 0);
  EXPECT_GT(getPixel(100, 101, buffer), 0);
  EXPECT_GT(getPixel(98, 100, buffer), 0) << "the left neighbour is processed again";
  EXPECT_GT(getPixel(100, 102, buffer), 0) << "the lower neighbour is processed again";
  EXPECT_GT(getPixel(101, 100, buffer), 0);
  EXPECT_GT(getPixel(100, 99, buffer), 0);
  EXPECT_EQ(getPixel(102, 100, buffer), 0) << "nothing travels right past one pixel";
  EXPECT_EQ(getPixel(100, 98, buffer), 0) << "nothing travels up past one pixel";
}

TEST_F(Pictures, SpreadFilterGivesEachNeighbourHalf) {
  BufferRef buffer = clearedBackBuffer();
  putPixel(50, 50, 21, buffer);
  putPixel(51, 50, 7, buffer);
  // A rectangle of one pixel still writes to the four neighbours outside it. Halves round down, (0
  // + 21) / 2 = 10, and the pixel itself loses 1.
  spreadFilter(50, 50, 50, 50, 255, buffer);
  EXPECT_EQ(getPixel(49, 50, buffer), 10);
  EXPECT_EQ(getPixel(51, 50, buffer), 14) << "(7 + 21) / 2";
  EXPECT_EQ(getPixel(50, 49, buffer), 10);
  EXPECT_EQ(getPixel(50, 51, buffer), 10);
  EXPECT_EQ(getPixel(50, 50, buffer), 20);
  EXPECT_EQ(countNonZero(buffer), 5);
}

TEST_F(Pictures, SpreadFilterSkipsBlackAndPixelsAboveTheLimit) {
  BufferRef buffer = clearedBackBuffer();
  putPixel(60, 60, 200, buffer);  // above the limit: not spread, not darkened
  putPixel(61, 60, 100, buffer);  // lit: gives half to its left neighbour
  // With the limit at 149 the left pixel is skipped at 200 and also at the 150 it has after
  // receiving, so the result does not depend on which of the two is visited first.
  spreadFilter(60, 60, 61, 60, 149, buffer);
  EXPECT_EQ(getPixel(60, 60, buffer), 150) << "(200 + 100) / 2 received, not darkened";
  EXPECT_EQ(getPixel(59, 60, buffer), 0);
  EXPECT_EQ(getPixel(61, 60, buffer), 99);
  EXPECT_EQ(getPixel(61, 61, buffer), 50);
  fillScreen(0, buffer);
  spreadFilter(0, 0, 319, 199, 255, buffer);
  EXPECT_EQ(countNonZero(buffer), 0);
  putPixel(5, 5, 9, buffer);
  spreadFilter(5, 5, 4, 5, 255, buffer);  // empty rectangle
  EXPECT_EQ(countNonZero(buffer), 1);
}

TEST_F(Pictures, SmoothFilterAveragesInPlaceAndKeepsBlack) {
  BufferRef buffer = clearedBackBuffer();
  putPixel(10, 10, 100, buffer);
  // The rectangle stops one pixel short of each screen edge, so the four neighbours of every pixel
  // in it are on the screen.
  smoothFilter(1, 1, 318, 198, 0, 255, buffer);
  // Only the lit pixel is averaged, with its four black neighbours.
  EXPECT_EQ(getPixel(10, 9, buffer), 0) << "a pixel of value 0 never changes with low 0";
  // (100 + 4 * 0) / 5: the pixel counts as one of the five values averaged.
  EXPECT_EQ(getPixel(10, 10, buffer), 20);
  EXPECT_EQ(getPixel(11, 10, buffer), 0);

  fillScreen(0, buffer);
  putPixel(10, 10, 100, buffer);
  putPixel(11, 10, 50, buffer);
  putPixel(12, 10, 255, buffer);  // above high: left alone
  smoothFilter(1, 1, 318, 198, 0, 254, buffer);
  EXPECT_EQ(getPixel(10, 10, buffer), (100 + 50) / 5);
  // The 30 is the left neighbour's new value, as the row is worked from left to right in place.
  // The old 100 would give 405 / 5 = 81 instead of 67.
  EXPECT_EQ(getPixel(11, 10, buffer), (50 + 30 + 255) / 5);
  EXPECT_EQ(getPixel(12, 10, buffer), 255);
}

TEST_F(Pictures, HaloFilterGrowsFromTheSnapshotOnTheDisplay) {
  BufferRef buffer = clearedBackBuffer();
  putPixel(160, 90, 12, buffer);
  // The lit pixel drops by 1 to 11, and its neighbours get that value divided by 1.1, which is 10.
  haloFilter(160, 90, 150, 80, 255, buffer);
  EXPECT_EQ(getPixel(160, 90, display), 12) << "the display shows the state before the call";
  EXPECT_EQ(countNonZero(display), 1);
  EXPECT_EQ(getPixel(160, 90, buffer), 11);
  EXPECT_EQ(getPixel(159, 90, buffer), 10);
  EXPECT_EQ(getPixel(161, 90, buffer), 10);
  EXPECT_EQ(getPixel(160, 89, buffer), 10);
  EXPECT_EQ(getPixel(160, 91, buffer), 10);
  EXPECT_EQ(countNonZero(buffer), 5);

  // The second call starts from the first one's result. The centre falls from 11 to 10 and gives
  // nearest(10 / 1.1) = 9 to its neighbours; the 8 they give back does not replace its 10.
  haloFilter(160, 90, 150, 80, 255, buffer);
  EXPECT_EQ(getPixel(159, 90, display), 10);
  EXPECT_EQ(getPixel(160, 90, buffer), 10);
  EXPECT_EQ(getPixel(158, 90, buffer), 8) << "nearest(9 / 1.1)";
  EXPECT_EQ(getPixel(159, 90, buffer), 9);
}

}  // namespace
