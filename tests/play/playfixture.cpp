// The fixture files of the play tests.
#include "playfixture.h"

#include "gfxcore/programframe.h"
#include "platform/headless.h"
#include "play/playfield.h"
#include "play/worldpicture.h"

namespace playfixture {

namespace fs = std::filesystem;

uint8_t digitPixel(int d, int c, int r) {
  // A thin frame around each block so the masked draw has zeros to keep, and a
  // colour of its own for each digit.
  if (r == 0 || r == 11) return 0;
  // Each digit has its own range of three colours, 70 to 72 for 0 up to 160 to 162 for 9. The
  // diagonal pattern makes a draw that is off by one column or row visible: digit 5 at column 3,
  // row 5 is 120 + 8 % 3 = 122.
  return static_cast<uint8_t>(70 + 10 * d + (c + r) % 3);
}

std::vector<uint8_t> worldPicture(const World& world) {
  std::vector<uint8_t> p(64001, 0);
  // Offsets are not checked, so callers must keep x below 320 and y below 200.
  const auto put = [&p](int x, int y, uint8_t v) { p[y * 320 + x] = v; };
  // Tiles: fruit and obstacles fill their block; worm tiles leave their corners
  // transparent so drawing them over the field shows what lies beneath.
  for (int t = 1; t < 64; ++t) {
    for (int i = 0; i < 5; ++i) {
      for (int j = 0; j < 5; ++j) {
        const bool corner = (i == 0 || i == 4) && (j == 0 || j == 4);
        uint8_t v = 0;
        if (t <= 2) {
          v = kFruitColour[t];
        } else if (t <= 56) {
          v = obstacleColour(t);
        } else if (t <= 62) {
          // Tiles 57 to 62 get the base colour plus 1 to 6, so each of the six can be told apart
          // by its colour.
          v = corner ? 0 : static_cast<uint8_t>(kHeadColourBase + t - 56);
        } else {
          v = corner ? 0 : kBodyColour;
        }
        // Overrides the colour chosen above. Row 0, the first three pixels of row 1 and the centre
        // are empty, so the first lit pixel is (3, 1) by rows but (0, 2) by columns.
        if (t == kHollowTile) v = (j == 0 || (i == 2 && j == 2) || (j == 1 && i < 3)) ? 0 : 105;
        put(tileRect(static_cast<uint8_t>(t)).x1 + i, j, v);
      }
    }
  }
  // Must follow the tile loop, which has just set this pixel to 105. A search by rows now finds
  // 55, and one by columns finds 105.
  put(5 * kHollowTile + 3, 1, 55);  // the hollow tile's first lit pixel in reading order
  for (int x = kFieldArea.x1; x <= kFieldArea.x2; ++x) {
    for (int y = kFieldArea.y1; y <= kFieldArea.y2; ++y) put(x, y, world.fieldColour);
  }
  for (int i = 0; i < 20; ++i) {
    for (int j = 0; j < 20; ++j) {
      put(kTextureLeft + i, kTextureATop + j, textureA(i, j));
      put(kTextureLeft + i, kTextureBTop + j, textureB(i, j));
    }
  }
  for (int d = 0; d <= 9; ++d) {
    for (int c = 0; c < 12; ++c) {
      // The strip holds 12 columns for each digit; the number test expects the ten from column 1
      // to 10 on the screen.
      for (int r = 0; r < 12; ++r) put(kDigitStripLeft + c, digitTop(d) + r, digitPixel(d, c, r));
    }
  }
  // Comes last so that none of the drawing above can cover what it stores in the picture.
  setWorldSettings(world.timeLimit, world.scoreOffset, p.data());
  return p;
}

std::vector<uint8_t> paletteBytes(int which) {
  std::vector<uint8_t> b(768);
  // The remainder keeps each component within 0 to 63, the range of a VGA palette. Both start and
  // step depend on the palette, so a mix-up shows: palette 0 begins 0, 1, 2 and palette 1 begins
  // 7, 9, 11.
  for (int i = 0; i < 768; ++i) b[i] = static_cast<uint8_t>((i * (which + 1) + 7 * which) % 64);
  return b;
}

CellGrid walledGrid() {
  CellGrid g;
  for (int x = 1; x <= kGridWidth; ++x) {
    for (int y = 1; y <= kGridHeight; ++y) {
      // Only the border is assigned; the inner cells keep what a new CellGrid holds.
      if (x == 1 || y == 1 || x == kGridWidth || y == kGridHeight) g.at(x, y) = 3;
    }
  }
  return g;
}

// Lays the bytes out by hand instead of calling encodeLevelFile, so files made here do not depend
// on the encoder. The cells are copied as they lie in memory, already column by column.
std::vector<uint8_t> levelBytes(const LevelHeader& h, const CellGrid& grid) {
  std::vector<uint8_t> b(kLevelFileBytes);
  const uint8_t head[8] = {h.world,      h.pointNumber, h.pointNeeded, h.pointAdd,
                           h.wormLength, h.startX,      h.startY,      h.flags};
  std::copy(std::begin(head), std::end(head), b.begin());
  std::copy(std::begin(grid.cells), std::end(grid.cells), b.begin() + 8);
  return b;
}

// Both subdirectories are made here, before writeData and writeLevel put files into them.
Directory::Directory() {
  fs::create_directories(path() / "levels");
  fs::create_directories(path() / "zrvdata");
}

void Directory::writeData(const World& world) const {
  const char* palettes[] = {"zorpal.pal", "zorpal1.pal", "zorpfx.pal", "zorpfx1.pal"};
  std::vector<uint8_t> font;
  for (int g = 1; g <= 44; ++g) {
    // Each glyph takes 8 bytes, of which the first five carry a pattern that depends on the glyph:
    // glyph 1 is 3D, 3E, 3F, 38, 39 in hex, then three zeros.
    for (int j = 0; j < 8; ++j) font.push_back(j < 5 ? static_cast<uint8_t>(0x3C ^ (g + j)) : 0);
  }
  // Every data file is written twice with the same contents, once under its bare name and once
  // under zrvdata.
  for (const std::string prefix : {"", "zrvdata\\"}) {
    write(prefix + "zor1.1", worldPicture(world));
    for (int i = 0; i < 4; ++i) write(prefix + palettes[i], paletteBytes(i));
    write(prefix + "temp.gly", font);
  }
}

void Directory::writeLevel(uint8_t n, const LevelHeader& h, const CellGrid& grid) const {
  write("zorlev." + std::to_string(n), levelBytes(h, grid));
  write("levels\\zorlev." + std::to_string(n), levelBytes(h, grid));
}

uint16_t charKey(uint8_t c) { return c; }
// The scan code goes in the high byte and the low byte stays 0, which keeps these keys apart from
// charKey's: scan 0x48 gives 0x4800.
uint16_t extendedKey(uint8_t scan) { return static_cast<uint16_t>(scan << 8); }

// The delay follows the final tick too, so every call lets time pass; the result is saved before
// it.
bool tickOnce(PlayState& state, uint16_t& score) {
  const bool ended = playTick(state, score);
  scaledDelay(80);
  return ended;
}

int wormCells(const PlayState& state) {
  int n = 0;
  // Values from 1 to 199 count; 0 and anything from 200 up do not.
  for (uint8_t v : state.grid.cells) n += (v >= 1 && v <= 199) ? 1 : 0;
  return n;
}

void LevelTest::start(const LevelHeader& h, const CellGrid& g, uint8_t levelNumber,
                      const PlayFiles& files) {
  dir.writeLevel(levelNumber, h, g);
  // The space is queued beforehand, since the test cannot type while setUpLevel is running. The
  // level file must also be on disk by then.
  pc::headless::typeKey(charKey(' '));
  setUpLevel(3, levelNumber, score, files, state);
}

bool LevelTest::tick(uint16_t key) {
  // Key 0 stands for no key press, so a plain tick leaves the keyboard queue alone.
  if (key != 0) pc::headless::typeKey(key);
  return tickOnce(state, score);
}

// Returns the number of the tick that ended play, counted from 1, or 0 if the limit ran out first.
int LevelTest::runUntilEnd(int limit) {
  for (int i = 1; i <= limit; ++i)
    if (tick()) return i;
  return 0;
}

PlayResult LevelTest::finish(uint8_t levelNumber, const PlayFiles& files) {
  // Sets the member first, because endAttempt is given the member and not the parameter.
  level = levelNumber;
  return endAttempt(state, level, score, files);
}

}  // namespace playfixture
