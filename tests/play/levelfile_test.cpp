// The level file: byte order of header and cells, short and long files, names.
#include "play/levelfile.h"

#include <utility>

#include "gfxcore/primitives.h"
#include "tests/support/gamemachine.h"
#include "tests/support/testsupport.h"

namespace {

using LevelFile = testsupport::GameMachineTest;
using testsupport::readFile;
using testsupport::writeFile;

// The eight header bytes hold 10 to 17, a different value for each field, so a field read from the
// wrong offset shows at once; all the cells stay 0. The size must be at least 8, because the loop
// writes those bytes without a check.
std::vector<uint8_t> levelBytes(size_t size) {
  std::vector<uint8_t> bytes(size, 0);
  for (size_t i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(10 + i);
  return bytes;
}

TEST_F(LevelFile, HeaderFieldsInFileOrder) {
  std::vector<uint8_t> bytes = levelBytes(1908);
  // Replaces the 17 in the flags byte with 128 + 16 + 1, so bits 0, 4 and 7 are set and the loop
  // below tests clear bits as well as set ones.
  bytes[7] = 145;
  writeFile("zorlev.7", bytes);
  LevelHeader h;
  CellGrid grid;
  readLevelFile(levelFileName(7), h, grid);
  EXPECT_EQ(h.world, 10);
  EXPECT_EQ(h.pointNumber, 11);
  EXPECT_EQ(h.pointNeeded, 12);
  EXPECT_EQ(h.pointAdd, 13);
  EXPECT_EQ(h.wormLength, 14);
  EXPECT_EQ(h.startX, 15);
  EXPECT_EQ(h.startY, 16);
  EXPECT_EQ(h.flags, 145);
  // 145: texture B, a time limit and an inverted palette, nothing else.
  for (uint8_t bit = 0; bit < 8; ++bit)
    EXPECT_EQ(testBit(h.flags, bit), bit == BgChoice || bit == TimeLeft || bit == InvertedPalette)
        << int(bit);
}

TEST_F(LevelFile, CellsAreStoredColumnByColumn) {
  std::vector<uint8_t> bytes = levelBytes(1908);
  // The first 38 cell bytes are one whole column. A reader that went row by row would spread these
  // 3s along the top row, which the two loops after the read would catch.
  for (size_t i = 8; i < 8 + 38; ++i) bytes[i] = 3;
  // Column 2 starts 38 bytes into the cells and row 5 is its fifth byte: 8 + 38 + 4 = 50.
  bytes[8 + 1 * 38 + 4] = 55;  // cell (2, 5)
  bytes[1907] = 2;             // cell (50, 38)
  writeFile("zorlev.12", bytes);
  LevelHeader h;
  CellGrid grid;
  readLevelFile("zorlev.12", h, grid);
  for (int y = 1; y <= 38; ++y) EXPECT_EQ(grid.at(1, y), 3) << "left column, row " << y;
  // Starts at column 2 because (1, 1) belongs to the filled left column too.
  for (int x = 2; x <= 50; ++x) EXPECT_EQ(grid.at(x, 1), 0) << "top row, column " << x;
  EXPECT_EQ(grid.at(2, 5), 55);
  EXPECT_EQ(grid.at(50, 38), 2);
}

TEST_F(LevelFile, LongFilesReadTheirFirstBytesShortOnesStop) {
  std::vector<uint8_t> bytes = levelBytes(2000);
  bytes[8] = 4;
  // These bytes lie past the level. Cell (50, 38), from byte 1907, must still read 0, so none of
  // them may reach the grid.
  for (size_t i = 1908; i < 2000; ++i) bytes[i] = 0xFF;
  writeFile("zorlev.3", bytes);
  LevelHeader h;
  CellGrid grid;
  readLevelFile("zorlev.3", h, grid);
  EXPECT_EQ(h.world, 10);
  EXPECT_EQ(grid.at(1, 1), 4);
  EXPECT_EQ(grid.at(50, 38), 0);

  // One byte too few ends the program with code 100, while a file that does not exist, zorlev.5
  // here, ends it with code 2.
  writeFile("zorlev.4", levelBytes(1907));
  EXPECT_EQ(pc::headless::exitCodeOf([&] { readLevelFile("zorlev.4", h, grid); }), 100);
  EXPECT_EQ(pc::headless::exitCodeOf([&] { readLevelFile("zorlev.5", h, grid); }), 2);
}

TEST_F(LevelFile, WriteThenReadGivesTheSameLevel) {
  LevelHeader h{3, 4, 20, 2, 5, 25, 19, 0x5A};
  CellGrid grid;
  // A step down changes the value by 1 and a step right by 7, modulo 56, so swapped coordinates
  // show: (1, 2) holds 9 but (2, 1) holds 15.
  for (int x = 1; x <= 50; ++x)
    for (int y = 1; y <= 38; ++y) grid.at(x, y) = static_cast<uint8_t>((x * 7 + y) % 56);
  // The old file is longer than a level. Had the writer only overwritten its start, the size check
  // below would find 3000 bytes instead of 1908.
  writeFile("zorlev.9", std::vector<uint8_t>(3000, 0xEE));  // replaced whole
  writeLevelFile(levelFileName(9), h, grid);

  const std::vector<uint8_t> bytes = readFile("zorlev.9");
  ASSERT_EQ(bytes.size(), 1908u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
            (std::vector<uint8_t>{3, 4, 20, 2, 5, 25, 19, 0x5A}));
  // Byte 46 must be 15, the value of (2, 1). This pins the column order in the raw file, which a
  // round trip alone could not do if writer and reader shared another order.
  EXPECT_EQ(bytes[8 + 38], grid.at(2, 1)) << "the second column follows the first";

  LevelHeader back;
  CellGrid again;
  readLevelFile("zorlev.9", back, again);
  EXPECT_EQ(back.flags, 0x5A);
  EXPECT_EQ(back.startY, 19);
  for (int i = 0; i < 1900; ++i) ASSERT_EQ(again.cells[i], grid.cells[i]) << i;
}

// The pure layout the DOS reader, the editor and the data tools share: decoding
// what was encoded gives the level back, and the index walks the columns.
TEST(LevelFileBytes, EncodeThenDecodeGivesTheLevelBack) {
  const LevelHeader h{7, 1, 30, 4, 6, 50, 38, 0x81};
  CellGrid grid;
  // Values run from 0 to 250 and start again at cell 251. That period is no multiple of the 38
  // rows, so neighbouring columns differ.
  for (int i = 0; i < kGridCells; ++i) grid.cells[i] = static_cast<uint8_t>(i % 251);
  const LevelFileBytes bytes = encodeLevelFile(h, grid);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
            (std::vector<uint8_t>{7, 1, 30, 4, 6, 50, 38, 0x81}));
  // indexOf(50, 38) is 49 * 38 + 37 = 1899, which puts the last cell in byte 1907.
  EXPECT_EQ(bytes[8 + CellGrid::indexOf(50, 38)], grid.at(50, 38));
  LevelHeader back;
  CellGrid again;
  decodeLevelFile(bytes, back, again);
  // Encoding the decoded level again compares the whole header and grid in one step, without
  // listing the fields.
  EXPECT_EQ(encodeLevelFile(back, again), bytes);
}

TEST(CellGridIndex, ContainsExactlyTheFieldAndIndexesColumnByColumn) {
  EXPECT_TRUE(CellGrid::contains(1, 1));
  EXPECT_TRUE(CellGrid::contains(50, 38));
  // The first four pairs each lie one step outside a different edge. The last two try a negative
  // column and 255, the value -1 takes in an unsigned byte.
  for (const auto& [x, y] : {std::pair{0, 1}, {1, 0}, {51, 38}, {50, 39}, {-1, 5}, {255, 255}})
    EXPECT_FALSE(CellGrid::contains(x, y)) << x << " " << y;
  EXPECT_EQ(CellGrid::indexOf(1, 1), 0);
  EXPECT_EQ(CellGrid::indexOf(1, 2), 1);
  EXPECT_EQ(CellGrid::indexOf(2, 1), 38);
  // The first and last cell of column 1, the first of column 2 and the last of the grid: index 37
  // is (1, 38) and 38 is (2, 1), where the column changes and the row starts again.
  for (int i : {0, 37, 38, 1899}) {
    EXPECT_EQ(CellGrid::indexOf(CellGrid::xOf(i), CellGrid::yOf(i)), i) << i;
  }
}

TEST(LevelFileName, IsTheDecimalNumberAfterThePrefix) {
  EXPECT_EQ(levelFileName(7), "zorlev.7");
  EXPECT_EQ(levelFileName(12), "zorlev.12");
  EXPECT_EQ(levelFileName(0), "zorlev.0");
  EXPECT_EQ(levelFileName(255), "zorlev.255");
}

}  // namespace
