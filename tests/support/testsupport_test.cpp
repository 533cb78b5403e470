// The golden comparison: a difference leaves the actual picture and a difference
// picture behind and names them; a match leaves nothing.
#include <gtest/gtest-spi.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/pc.h"
#include "tests/support/testsupport.h"

namespace {

using testsupport::HeadlessTest;

// The picture the golden platform_default_palette holds: 16 x 17 blocks of the
// default colour table.
void drawDefaultPaletteBlocks() {
  pc::biosSetMode(pc::kModeGraphics);
  uint8_t* v = pc::videoMemory();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) v[y * 320 + x] = static_cast<uint8_t>((y / 12) * 16 + x / 20);
}

// An RGB PNG file as 320 x 200 x 3 bytes; empty when it cannot be read.
std::vector<uint8_t> readRgbPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (image.width != 320 || image.height != 200 ||
      !png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  return rgb;
}

// The messages of the failures that fn reports, one after the other; "" for none.
template <typename Fn>
std::string failureOf(Fn fn) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    fn();
  }
  std::string messages;
  for (int i = 0; i < results.size(); ++i) messages += results.GetTestPartResult(i).message();
  return messages;
}

// The comparison runs on a copy of a committed golden in the scratch directory, so
// that it can never rewrite the committed one.
class GoldenTest : public HeadlessTest {
 protected:
  void SetUp() override {
    const char* update = std::getenv("WORM_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1")
      GTEST_SKIP() << "compares, so it does not run while the goldens are being refreshed";
    HeadlessTest::SetUp();
    std::filesystem::copy_file(testsupport::goldenDir() + "/platform_default_palette.raw",
                               scratchPath() / "platform_default_palette.raw");
  }
  std::string golden() const { return (scratchPath() / "platform_default_palette").string(); }
  std::string out() const { return (scratchPath() / "out").string(); }
};

TEST_F(GoldenTest, ADifferenceWritesTheActualAndTheDifferencePictures) {
  drawDefaultPaletteBlocks();
  uint8_t* v = pc::videoMemory();
  for (int x = 100; x < 110; ++x)
    for (int y = 50; y < 55; ++y) v[y * 320 + x] = static_cast<uint8_t>(v[y * 320 + x] + 1);

  const std::string actual = out() + "/platform_default_palette-actual.png";
  const std::string diff = out() + "/platform_default_palette-diff.png";
  const std::string message =
      failureOf([&] { testsupport::expectMatchesGoldenAt(golden(), out()); });
  EXPECT_NE(message.find("50 pixels and 0 colour-table entries differ"), std::string::npos)
      << message;
  EXPECT_NE(message.find(actual), std::string::npos) << message;
  EXPECT_NE(message.find(diff), std::string::npos) << message;

  std::vector<uint8_t> now(320 * 200 * 3);
  pc::backend::renderRgb(now.data());
  EXPECT_EQ(readRgbPng(actual), now);

  const std::vector<uint8_t> d = readRgbPng(diff);
  ASSERT_EQ(d.size(), now.size());
  int red = 0;
  for (int i = 0; i < 64000; ++i) {
    const int x = i % 320, y = i / 320;
    const bool changed = x >= 100 && x < 110 && y >= 50 && y < 55;
    const bool isRed = d[3 * i] == 255 && d[3 * i + 1] == 0 && d[3 * i + 2] == 0;
    red += isRed;
    if (changed) {
      EXPECT_TRUE(isRed) << x << "," << y;
    } else {
      // The golden at a third of its brightness.
      ASSERT_EQ(d[3 * i], now[3 * i] / 3) << x << "," << y;
    }
  }
  EXPECT_EQ(red, 50);
}

TEST_F(GoldenTest, AMatchWritesNothing) {
  drawDefaultPaletteBlocks();
  EXPECT_EQ(failureOf([&] { testsupport::expectMatchesGoldenAt(golden(), out()); }), "");
  EXPECT_FALSE(std::filesystem::exists(out()));
}

}  // namespace
