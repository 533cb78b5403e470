// wormdata icon: square RGBA pictures of world tiles, enlarged by whole pixels and
// centred on a transparent background; faults write nothing; and the icons the
// build installs.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <sstream>

#include "gfxcore/palette.h"
#include "gfxcore/picture.h"
#include "gfxcore/screen.h"
#include "platform/pc.h"
#include "platform/snapshot.h"
#include "play/cellcodes.h"
#include "play/playstate.h"
#include "play/worldpicture.h"
#include "tests/data/datatestutil.h"
#include "tests/support/testsupport.h"
#include "tools/wormdata/canvas.h"
#include "tools/wormdata/pngout.h"
#include "tools/wormdata/sourcetext.h"

using namespace wormdata;
using namespace datatest;
namespace fs = std::filesystem;

namespace {

const std::string kDataDir = WORM_DATA_DIR;
const std::string kWorld = kDataDir + "/zor1.1";
const std::string kPalette = kDataDir + "/zorpal.pal";

struct Rgba {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  const uint8_t* at(int x, int y) const {
    return &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                   4];
  }
  bool opaque(int x, int y) const { return at(x, y)[3] == 255; }
  bool transparent(int x, int y) const { return at(x, y)[3] == 0; }
};

// A PNG file as RGBA bytes; no pixels when it cannot be read.
Rgba readRgbaPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Rgba result;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return result;
  }
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.pixels = pixels;
  return result;
}

std::vector<uint8_t> fileBytes(const std::string& path, size_t limit) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(readFileBytes(path, limit, bytes, error)) << error;
  return bytes;
}

// The colour the world's palette gives the pixel (x, y) of the world picture, as
// red, green and blue of a PNG; its palette index in index.
std::vector<uint8_t> worldColour(PicturePoint p, uint8_t& index) {
  const std::vector<uint8_t> world = fileBytes(kWorld, 64001);
  const std::vector<uint8_t> palette = fileBytes(kPalette, 768);
  index = world.at(pictureIndex(p));
  std::vector<uint8_t> rgb;
  for (int c = 0; c < 3; ++c)
    rgb.push_back(pc::widenDacComponent(palette.at(static_cast<size_t>(index * 3 + c))));
  return rgb;
}

std::vector<uint8_t> colourAt(const Rgba& image, int x, int y) {
  return {image.at(x, y)[0], image.at(x, y)[1], image.at(x, y)[2]};
}

bool cornersTransparent(const Rgba& image) {
  const int r = image.width - 1, b = image.height - 1;
  return image.transparent(0, 0) && image.transparent(r, 0) && image.transparent(0, b) &&
         image.transparent(r, b);
}

// The box of the opaque pixels: left, top, right, bottom (both included).
std::vector<int> opaqueBox(const Rgba& image) {
  std::vector<int> box = {image.width, image.height, -1, -1};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.opaque(x, y))
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
  return box;
}

class IconTool : public testsupport::ScratchTest {};

// The worm's head alone (the default), at the sizes the menus use and an odd
// one: the square of the size, the head as large as whole pixels allow and
// centred, the corners clear and the centre in the colour of the tile's centre.
TEST_F(IconTool, DrawsTheHeadEnlargedByWholePixelsAndCentred) {
  uint8_t index = 0;
  const std::vector<uint8_t> centre = worldColour(tileCentre(headTile(kRight)), index);
  ASSERT_NE(index, 0) << "the head's centre pixel is transparent in the world picture";
  for (const int size : {32, 64, 128, 256, 33}) {
    SCOPED_TRACE("size " + std::to_string(size));
    const ToolRun run =
        runTool("icon " + kWorld + " " + kPalette + " " + std::to_string(size) + " icon.png");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Rgba image = readRgbaPng("icon.png");
    ASSERT_EQ(image.width, size);
    ASSERT_EQ(image.height, size);
    EXPECT_TRUE(cornersTransparent(image));
    EXPECT_TRUE(image.opaque(size / 2, size / 2));
    EXPECT_EQ(colourAt(image, size / 2, size / 2), centre);
    // The head's tile reaches every edge of its 5 x 5 pixels.
    const int scale = size / kTileSize, margin = (size - kTileSize * scale) / 2;
    EXPECT_EQ(opaqueBox(image), (std::vector<int>{margin, margin, margin + kTileSize * scale - 1,
                                                  margin + kTileSize * scale - 1}));
  }
}

// Rows of tiles: the picture's size decides the scale, tile 0 stays clear.
TEST_F(IconTool, LaysOutRowsOfTiles) {
  const ToolRun run =
      runTool("icon " + kWorld + " " + kPalette + " 20 icon.png 0," + std::to_string(kCodeFruitA));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Rgba image = readRgbaPng("icon.png");
  ASSERT_EQ(image.width, 20);
  // Two tiles side by side at twice their size: 20 x 10, five rows clear above.
  EXPECT_EQ(opaqueBox(image)[1], 5);
  EXPECT_EQ(opaqueBox(image)[3], 14);
  EXPECT_GE(opaqueBox(image)[0], 10);
  uint8_t index = 0;
  const std::vector<uint8_t> fruit = worldColour(tileCentre(kCodeFruitA), index);
  ASSERT_NE(index, 0);
  EXPECT_EQ(colourAt(image, 10 + 2 * 2, 5 + 2 * 2), fruit);
}

// Each fault is refused with its message, exit 1 (a bad command line: 125), and
// neither an icon nor a temporary file is left; an icon already there stays as it was.
TEST_F(IconTool, FaultsWriteNothing) {
  fs::create_directory("short");
  writeText("short/zor1.1", std::string(64000, '\1'));
  writeText("short/zorpal.pal", std::string(700, '\1'));
  const std::string good = kWorld + " " + kPalette + " ";
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {good + "0 out/icon.png", "icon: size out of range 1..1024: 0"},
      {good + "1025 out/icon.png", "icon: size out of range 1..1024: 1025"},
      {good + "32px out/icon.png", "icon: not a size: 32px"},
      {good + "4 out/icon.png", "icon: 5 x 5 pixels of tiles do not fit in 4"},
      {good + "14 out/icon.png 1,2,3", "icon: 15 x 5 pixels of tiles do not fit in 14"},
      {good + "32 out/icon.png 1,,2", "icon: not a tile number 0..255: \"\" in 1,,2"},
      {good + "32 out/icon.png 256", "icon: not a tile number 0..255: \"256\" in 256"},
      {good + "32 out/icon.png 1,2/3", "icon: rows of different lengths in 1,2/3"},
      {"missing/zor1.1 " + kPalette + " 32 out/icon.png", "missing/zor1.1: "},
      {"short/zor1.1 " + kPalette + " 32 out/icon.png", "short/zor1.1: shorter than 64001 bytes"},
      {kWorld + " short/zorpal.pal 32 out/icon.png", "short/zorpal.pal: not a palette file"},
      {good + "32 none/icon.png", "none/icon.png: cannot create the output"},
  };
  fs::create_directory("out");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = runTool("icon " + c.arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    EXPECT_TRUE(fs::is_empty("out"));
  }
  EXPECT_FALSE(fs::exists("none"));
  writeText("out/icon.png", "old");
  EXPECT_EQ(runTool("icon " + good + "0 out/icon.png").exitCode, 1);
  EXPECT_EQ(readText("out/icon.png"), "old");
  // Too many arguments is a bad command line, not a fault in the icon.
  EXPECT_EQ(runTool("icon " + good + "32 out/icon.png 1 2").exitCode, pc::kUsageExit);
  EXPECT_EQ(readText("out/icon.png"), "old");
}

// The icons the build makes for the menus (paths split by '|'), one directory NxN
// per size.
TEST(ShippedIcons, AreSquaresOfTheirSizeWithClearCorners) {
  std::istringstream list(WORM_SHIPPED_ICONS);
  int count = 0;
  for (std::string path; std::getline(list, path, '|');) {
    SCOPED_TRACE(path);
    ++count;
    const std::string dir = fs::path(path).parent_path().filename().string();
    long size = 0;
    ASSERT_TRUE(parseNumber(dir.substr(0, dir.find('x')), 1, 1024, size)) << dir;
    ASSERT_EQ(dir, std::to_string(size) + "x" + std::to_string(size));
    const Rgba image = readRgbaPng(path);
    ASSERT_EQ(image.width, size);
    ASSERT_EQ(image.height, size);
    EXPECT_TRUE(cornersTransparent(image));
    // At least half of the square is covered: the tiles are as large as they fit.
    const std::vector<int> box = opaqueBox(image);
    EXPECT_GE(box[2] - box[0] + 1, size / 2);
    EXPECT_GE(box[3] - box[1] + 1, size / 2);
  }
  EXPECT_GT(count, 0);
}

// The data tool's pictures show the colours the screen shows: a picture that
// holds every palette index, under a palette that holds every component value,
// comes out of "render-picture" with the very RGB bytes of a snapshot of the same
// picture on the headless machine (wormrun's snap).
class ReviewColours : public testsupport::HeadlessTest {};

TEST_F(ReviewColours, ARenderAndASnapshotOfOnePictureHaveTheSameBytes) {
  std::vector<uint8_t> picture(kPictureFileBytes, 0);
  for (size_t i = 0; i < 64000; ++i) picture[i] = static_cast<uint8_t>(i * 7 % 256);
  std::vector<uint8_t> palette(768);
  for (size_t i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>((i * 5 + i / 3) % 64);
  testsupport::writeFile("every.pic", picture);
  testsupport::writeFile("every.pal", palette);

  const ToolRun run = runTool("render-picture every.pic --palette every.pal render.png --scale 1");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  pc::biosSetMode(pc::kModeGraphics);
  loadPaletteToDac("every.pal");
  loadPicture("every.pic", display);
  ASSERT_TRUE(pc::headless::writePng("snap.png"));

  const Rgba render = readRgbaPng("render.png"), snap = readRgbaPng("snap.png");
  ASSERT_EQ(render.width, 320);
  ASSERT_EQ(render.height, 200);
  ASSERT_EQ(snap.width, 320);
  ASSERT_EQ(snap.height, 200);
  int differing = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) differing += colourAt(render, x, y) != colourAt(snap, x, y);
  EXPECT_EQ(differing, 0);
  // And the widening keeps both ends: 0 stays 0, 63 becomes 255.
  EXPECT_EQ(pc::widenDacComponent(0), 0);
  EXPECT_EQ(pc::widenDacComponent(63), 255);
}

}  // namespace
