// The shipped data as the build puts it into the game directory: every file the
// programs open, the regions of every world picture, the frame picture, and
// the level sources' round trip.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "play/cellcodes.h"
#include "play/playpanel.h"
#include "play/worldpicture.h"
#include "tests/data/datatestutil.h"
#include "tests/support/testsupport.h"
#include "tools/wormdata/levelsource.h"
#include "tools/wormdata/sourcetext.h"

using namespace wormdata;
namespace fs = std::filesystem;

namespace {

// These tests read the built game files back and hold them to the sizes, regions and colours that
// the layout constants of the play code lay down. Worlds and levels are found by listing the
// directories, so a new zor1.N or zorlev.N is checked without a change here, while the campaign
// tests ask for levels by number. The helpers record a failed read and still return, so a test
// that indexes into a picture asserts its size first. The last test leaves the built files and
// works from the source tree. No test changes a file or hands anything to another.
const std::string kDataDir = WORM_DATA_DIR;
const std::string kLevelsDir = WORM_LEVELS_DIR;

// A failed read is recorded by the EXPECT, yet the function still returns whatever bytes it holds,
// so check the size before indexing into the result.
std::vector<uint8_t> fileBytes(const std::string& path) {
  // Read far past any format's size, so that a file too long shows in its size.
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(readFileBytes(path, kMaxSourceBytes, bytes, error)) << error;
  return bytes;
}

// Every zor1.N of the data directory, by number.
std::vector<int> worldNumbers() {
  std::vector<int> numbers;
  // Without the directory the list stays empty instead of the iterator throwing, and the minimum
  // count of worlds in the caller then fails.
  if (!fs::is_directory(kDataDir)) return numbers;
  for (const auto& entry : fs::directory_iterator(kDataDir)) {
    const std::string name = entry.path().filename().string();
    long n = 0;
    // Searching from position 0 accepts the prefix at the start of the name and nowhere else.
    // "zor1.12" leaves "12" for parseNumber and gives 12; a tail that is not a number from 0 to
    // 255 drops the file.
    if (name.rfind("zor1.", 0) == 0 && parseNumber(name.substr(5), 0, 255, n))
      numbers.push_back(static_cast<int>(n));
  }
  return numbers;
}

// Gathers the levels of both directories without their names. A file that does not decode is left
// out silently; the caller needs just the flags and world numbers, and repeats do no harm because
// they go into a set.
std::vector<Level> shippedLevels() {
  std::vector<Level> levels;
  for (const std::string& dir : {kLevelsDir, kDataDir}) {
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().filename().string().rfind("zorlev.", 0) != 0) continue;
      Level level;
      if (decodeLevel(fileBytes(entry.path().string()), level)) levels.push_back(level);
    }
  }
  return levels;
}

TEST(GameDirectory, HoldsEveryFileTheProgramsOpen) {
  // The sizes follow from the contents: 768 is 256 entries of 3 components, 64001 is 320 x 200
  // pixels and one byte more, and 320 is 40 glyphs of 8 bytes.
  const std::vector<std::pair<std::string, size_t>> files = {
      {"zorpal.pal", 768}, {"zorpal1.pal", 768}, {"zorpfx.pal", 768}, {"zorpfx1.pal", 768},
      {"temp.tmp", 64001}, {"temp.gly", 320},    {"zor1.1", 64001},   {"mapedit.dat", 1}};
  for (const auto& [name, size] : files) {
    const std::string path = kDataDir + "/" + name;
    // This has to stop the test, because file_size throws for a file that is not there.
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(fs::file_size(path), size) << path;
  }
  for (int n = 0; n <= 39; ++n) {
    const std::string path = kLevelsDir + "/zorlev." + std::to_string(n);
    // The && keeps file_size from being called on a missing file, so the loop goes on and reports
    // each missing level.
    EXPECT_TRUE(fs::exists(path) && fs::file_size(path) == 1908) << path;
  }
  // The editor's levels 1 to its count, at least 5 of them.
  const int count = fileBytes(kDataDir + "/mapedit.dat").at(0);
  EXPECT_GE(count, 5);
  // The count comes out of the file itself: with 7 in it, zorlev.1 to zorlev.7 must be there.
  for (int n = 1; n <= count; ++n) {
    const std::string path = kDataDir + "/zorlev." + std::to_string(n);
    EXPECT_TRUE(fs::exists(path) && fs::file_size(path) == 1908) << path;
  }
}

TEST(WorldPictures, RegionsHoldWhatPlayReads) {
  const std::vector<int> worlds = worldNumbers();
  // The minimum also keeps the loop below from passing with nothing to check.
  EXPECT_GE(worlds.size(), 8u);
  // Worlds whose field picture is shown need textures without 0 and 1.
  std::set<int> pictureWorlds;
  for (const Level& level : shippedLevels())
    if (level.header.flags & (1u << BgPicture)) pictureWorlds.insert(level.header.world);
  for (int n : worlds) {
    const std::vector<uint8_t> w = fileBytes(kDataDir + "/zor1." + std::to_string(n));
    // px does not check its index, so a short picture must end the test here.
    ASSERT_GE(w.size(), 64001u) << n;
    // Pixels lie row by row, 320 to a row: x 10 in row 2 is byte 650.
    auto px = [&](int x, int y) { return w[static_cast<size_t>(y * 320 + x)]; };
    const std::string world = "world " + std::to_string(n) + ": ";
    EXPECT_GT(worldTimeLimit(w.data()), 0) << world << "no time limit";
    for (int x = kDigitStripLeft; x <= kDigitStripRight; ++x)
      EXPECT_EQ(px(x, digitTop(0) + kDigitHeight), 0) << world << "row 156 at x " << x;
    for (int t = 1; t <= kCodeLastObstacle; ++t) {
      const PicturePoint centre = tileCentre(static_cast<uint8_t>(t));
      EXPECT_NE(px(centre.x, centre.y), 0) << world << "tile " << t << " centre";
    }
    // The rectangle's corners are inclusive, hence the <= in both loops.
    const PictureRect block = tileRect(kCodeColourBlock);
    for (int i = block.x1; i <= block.x2; ++i)
      for (int j = block.y1; j <= block.y2; ++j)
        EXPECT_LE(px(i, j), 15) << world << "tile 22 colour";
    // Digits: ink inside columns 310..317 with blank top and bottom rows, and
    // the score's colour offset never turning ink black or into fire and water.
    const uint8_t offset = worldScoreOffset(w.data());
    for (int d = 0; d <= 9; ++d) {
      // A digit takes the twelve rows from top to top + 11.
      const int top = digitTop(d);
      int ink = 0;
      for (int y = top; y <= top + 11; ++y) {
        EXPECT_EQ(px(kNumberDigitLeft, y), 0) << world << "digit " << d;
        EXPECT_EQ(px(kNumberDigitRight, y), 0) << world << "digit " << d;
        for (int x = kNumberDigitLeft; x <= kNumberDigitRight; ++x) {
          const uint8_t p = px(x, y);
          if (p == 0) continue;
          ++ink;
          // The sum wraps at 256, and the cast reproduces that: ink 200 with offset 56 gives 0,
          // which would vanish into black.
          const uint8_t shown = static_cast<uint8_t>(p + offset);
          // One upper bound covers both effects, since the water entries come after the fire ones
          // in the palette.
          EXPECT_TRUE(shown != 0 && shown < kFireColour)
              << world << "digit " << d << " ink " << int(p);
          // The unshifted ink is bounded as well, because wrapping can hide a bad value: ink 250
          // with offset 10 shows as 4 and passes the check above.
          EXPECT_LT(p, kFireColour) << world << "digit " << d;
        }
      }
      for (int x = kNumberDigitLeft; x <= kNumberDigitRight; ++x) {
        EXPECT_EQ(px(x, top), 0) << world << "digit " << d << " top row";
        EXPECT_EQ(px(x, top + 11), 0) << world << "digit " << d << " bottom row";
      }
      // Counted over all rows of the digit, so at least seven inked pixels are needed.
      EXPECT_GT(ink, 6) << world << "digit " << d << " is blank";
    }
    // Fruit and worm tiles are drawn over the field: their background is transparent.
    for (int t : {1, 2, 57, 58, 59, 60, 61, 62}) {
      // One pixel of value 0 among the 25 is enough. The columns come from the tile's rectangle,
      // while the rows are the picture's own 0 to 4.
      bool transparent = false;
      for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
          transparent = transparent || px(tileRect(static_cast<uint8_t>(t)).x1 + i, j) == 0;
      EXPECT_TRUE(transparent) << world << "tile " << t << " has no transparent pixel";
    }
    if (pictureWorlds.count(n)) {
      // A single run goes from the top of texture A to the end of texture B, so rows between the
      // two are held to the same rule.
      for (int x = kTextureLeft; x < kTextureLeft + kTextureSize; ++x)
        for (int y = kTextureATop; y < kTextureBTop + kTextureSize; ++y) {
          EXPECT_GT(px(x, y), 1) << world << "texture at " << x << "," << y;
        }
    }
  }
}

TEST(FramePicture, LeavesThePlayAreasBlackAndAvoidsTheAnimatedColours) {
  const std::vector<uint8_t> f = fileBytes(kDataDir + "/temp.tmp");
  ASSERT_EQ(f.size(), 64001u);
  auto px = [&](int x, int y) { return f[static_cast<size_t>(y * 320 + x)]; };
  // The last of the 64001 bytes is not a pixel and is left out. Entries from 249 up are the fire
  // and water colours, which would make the frame flicker.
  for (size_t i = 0; i < 64000; ++i) ASSERT_LT(f[i], 249) << "pixel " << i;
  struct Box {
    int x1, y1, x2, y2;
  };
  // The time panel, the score, the fruit counter and the map lie on black, so
  // the digits' black background and the map's empty cells blend in.
  const PictureRect& panel = kTimePanel;
  // Five digits side by side; the - 1 turns a width into an inclusive right edge.
  const Box score{kScoreNumber.x, kScoreNumber.y, kScoreNumber.x + 5 * kNumberDigitWidth - 1,
                  kScoreNumber.y + kDigitHeight - 1};
  const Box counter{kCounterTens.x, kCounterTens.y, kCounterUnits.x + kDigitHeight - 1,
                    kCounterTens.y + kDigitHeight - 1};
  // Grid cells count from 1, so the first cell lies one pixel in from the origin and the last at
  // the origin plus the grid's size.
  const Box minimap{kMinimapOrigin.x + 1, kMinimapOrigin.y + 1, kMinimapOrigin.x + kGridWidth,
                    kMinimapOrigin.y + kGridHeight};
  for (const Box& b : {Box{panel.x1, panel.y1, panel.x2, panel.y2}, score, counter, minimap}) {
    for (int x = b.x1; x <= b.x2; ++x)
      for (int y = b.y1; y <= b.y2; ++y) ASSERT_EQ(px(x, y), 0) << x << "," << y;
  }
  // Bevels around the time panel and the map.
  for (int x = 262; x <= 313; ++x) EXPECT_NE(px(x, 21), px(x, 71)) << x;
  // Opposite edges must differ in colour, which is what makes the box look raised or sunken. The
  // corners, where two edges meet, are left out.
  for (int y = 22; y <= 70; ++y) EXPECT_NE(px(261, y), px(314, y)) << y;
  for (int x = 262; x <= 311; ++x) EXPECT_NE(px(x, 154), px(x, 193)) << x;
  for (int y = 155; y <= 192; ++y) EXPECT_NE(px(261, y), px(312, y)) << y;
  // The frame band and the side panel are drawn, not left black.
  for (int x = 0; x <= 319; x += 7) {
    // Every seventh pixel is sampled, which is enough to notice a band left black.
    EXPECT_NE(px(x, 0), 0);
    EXPECT_NE(px(x, 199), 0);
  }
  for (int y = 0; y <= 199; y += 7) EXPECT_NE(px(2, y), 0);
}

// A level that does not decode is recorded as a failure but still returned, so further failures
// for the same number may just follow from it.
Level campaignLevel(int n) {
  Level level;
  EXPECT_TRUE(decodeLevel(fileBytes(kLevelsDir + "/zorlev." + std::to_string(n)), level)) << n;
  return level;
}

TEST(Campaign, LevelsBeforeABriefingKeepItsColours) {
  // A briefing is typed in the palette the level before it left in the DAC, so
  // those levels neither cycle nor invert it; the ending runs in level 39's.
  for (int n : {1, 3, 4, 6, 7, 8, 11, 12, 15, 18, 20, 28, 31, 33, 36, 37}) {
    const uint8_t flags = campaignLevel(n).header.flags;
    EXPECT_FALSE(flags & (1u << PaletteShift)) << "level " << n;
    EXPECT_FALSE(flags & (1u << InvertedPalette)) << "level " << n;
  }
  // Stricter than the loop above: the palette choice must be clear too, so the ending gets the
  // standard colours.
  const uint8_t last = campaignLevel(39).header.flags;
  EXPECT_EQ(last & ((1u << PaletteChoice) | (1u << PaletteShift) | (1u << InvertedPalette)), 0u);
}

// Each row pairs a level with the promise its briefing makes. For the long worm that is the length
// after all the fruit: a start of 10 and 8 fruit adding 20 each reach the 170 asked for.
TEST(Campaign, LevelsFitTheirBriefings) {
  struct Plan {
    int level;
    const char* what;
    std::function<bool(const LevelHeader&)> holds;
  };
  // LevelFlagBit holds a bit's position, not its mask, hence the shift.
  auto has = [](const LevelHeader& h, LevelFlagBit bit) { return (h.flags & (1u << bit)) != 0; };
  const std::vector<Plan> plan = {
      {1, "spawned fruit that makes the worm grow",
       [](const LevelHeader& h) { return h.pointNumber > 0 && h.pointAdd > 0; }},
      {2, "keys and a door lying ready", [](const LevelHeader& h) { return h.pointNumber == 0; }},
      {4, "fixed fruit and no skipping",
       [&](const LevelHeader& h) { return h.pointNumber == 0 && has(h, CantSkipLevel); }},
      {7, "keep eating",
       [](const LevelHeader& h) { return h.pointNeeded >= 40 && h.pointNumber > 0; }},
      {16, "a long worm",
       [](const LevelHeader& h) { return h.wormLength + h.pointAdd * h.pointNeeded >= 170; }},
      {19, "a race against time", [&](const LevelHeader& h) { return has(h, TimeLeft); }},
      {21, "diamonds and a gate lying ready",
       [](const LevelHeader& h) { return h.pointNumber == 0; }},
      {27, "the worm can stop", [&](const LevelHeader& h) { return has(h, WormCanStop); }},
      {29, "the worm can stop", [&](const LevelHeader& h) { return has(h, WormCanStop); }},
      {34, "time is at the essence", [&](const LevelHeader& h) { return has(h, TimeLeft); }},
  };
  for (const Plan& p : plan)
    EXPECT_TRUE(p.holds(campaignLevel(p.level).header)) << "level " << p.level << ": " << p.what;
}

TEST(LevelSources, ShippedSourcesComeBackFromTheirFiles) {
  int count = 0;
  for (const char* dir : {"levels", "editor"}) {
    const fs::path path = fs::path(testsupport::sourceDir()) / "data" / dir;
    if (!fs::is_directory(path)) continue;
    for (const auto& entry : fs::directory_iterator(path)) {
      // Other text files in these directories are passed over; a level source has a name that
      // starts with "level".
      if (entry.path().extension() != ".txt" || entry.path().stem().string().rfind("level", 0) != 0)
        continue;
      Level level, back;
      std::string error;
      ASSERT_TRUE(readLevelSource(entry.path().string(), level, error)) << error;
      ASSERT_TRUE(parseLevelSource("canonical", datatest::splitLines(formatLevelSource(level)),
                                   back, error))
          << error;
      // The encoded bytes are compared, not the texts, because the canonical text is made from the
      // level alone and cannot bring back the layout of the original source.
      EXPECT_EQ(encodeLevel(back), encodeLevel(level)) << entry.path();
      ++count;
    }
  }
  // Fails when both directories are missing or hold no level source, where the loop would
  // otherwise pass unseen.
  EXPECT_GT(count, 0);
}

}  // namespace
