// The window's scaler without a display: sharp scaling against the areas each
// window pixel covers, its rows and runs at the default size, exact enlargement
// at whole multiples, partial redraws, and nearest scaling as it always drew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/window_scale.h"

namespace {

using pc::WindowOptions;
using pc::window::kPictureHeight;
using pc::window::kPictureWidth;
using pc::window::ScaledRect;
using pc::window::Scaler;

// The shorter names stand for 320 columns and 200 rows, which the whole multiples and the region
// corners below rely on.
constexpr int kW = kPictureWidth;
constexpr int kH = kPictureHeight;

// k counts bytes from the low end: in 0x00RRGGBB, 0 is blue, 1 green and 2 red. The result is
// signed so that callers can subtract two channels and take the absolute difference.
int channel(uint32_t c, int k) { return static_cast<int>((c >> (8 * k)) & 0xFF); }

// A picture whose every pixel has a colour index of its own choosing, and a
// colour table of random colours (0x00RRGGBB).
struct Picture {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kW * kH, 0);
  uint32_t colours[256] = {};
  // Fills the colour table only; the pixels stay at index 0 until the test sets them. Fixed seeds
  // give the same picture on every run.
  explicit Picture(unsigned seed) {
    std::mt19937 rng(seed);
    for (uint32_t& c : colours) c = rng() & 0x00FFFFFFU;
  }
  uint32_t at(int x, int y) const { return colours[pixels[static_cast<size_t>(y * kW + x)]]; }
};

struct Output {
  int w, h;
  std::vector<uint32_t> pixels;
  // The fill has a non-zero top byte, which no Picture colour has, so a pixel the scaler left
  // undrawn fails an exact comparison with the picture.
  Output(int width, int height)
      : w(width), h(height), pixels(static_cast<size_t>(width * height), 0xDEADBEEFU) {}
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * w + x)]; }
};

// The corners passed to draw are inclusive, hence kW - 1 and kH - 1. The row pitch is the window's
// own width, matching how Output::at finds a pixel.
ScaledRect drawAll(Scaler& s, const Picture& p, Output& o) {
  return s.draw(p.pixels.data(), p.colours, o.pixels.data(), static_cast<size_t>(o.w), 0, 0, kW - 1,
                kH - 1);
}

// How much of window pixel i (of out) lies in picture pixel s (of src), as a share of it.
double overlap(int i, int out, int s, int src) {
  // Window pixel i spans a to b in picture coordinates, and its common part with s to s + 1 is
  // divided by that span. For i = 3, out = 720, src = 200 the span is 0.833 to 1.111, so row 0 has
  // a share of 0.6 and row 1 of 0.4. Without contact the result is 0.
  const double a = static_cast<double>(i) * src / out, b = static_cast<double>(i + 1) * src / out;
  return std::max(0.0, std::min(b, s + 1.0) - std::max(a, static_cast<double>(s))) / (b - a);
}

TEST(SharpScaling, EveryWindowPixelIsTheAreaWeightedMeanOfThePicturePixelsItCovers) {
  Picture p(1);
  std::mt19937 rng(2);
  for (uint8_t& v : p.pixels) v = static_cast<uint8_t>(rng());
  // Enlargements with and without whole multiples, across and down.
  const std::pair<int, int> sizes[] = {
      {960, 720}, {1000, 750}, {640, 480}, {1280, 960}, {400, 300}};
  for (const auto& [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    Scaler s;
    s.configure(w, h, WindowOptions::Scaling::Sharp);
    Output o(w, h);
    drawAll(s, p, o);
    int worst = 0;
    for (int oy = 0; oy < h; ++oy) {
      // The first picture row the window row touches. No size here is smaller than the picture, so
      // a window pixel spans at most one picture pixel and touches two at most on each axis; sy0
      // and sy0 + 1 are enough.
      const int sy0 = oy * kH / h;
      for (int ox = 0; ox < w; ++ox) {
        const int sx0 = ox * kW / w;
        for (int k = 0; k < 3; ++k) {
          double expected = 0;
          // The upper bound is clamped because the last row and column have no neighbour to read.
          for (int sy = sy0; sy <= std::min(sy0 + 1, kH - 1); ++sy)
            for (int sx = sx0; sx <= std::min(sx0 + 1, kW - 1); ++sx)
              expected +=
                  overlap(ox, w, sx, kW) * overlap(oy, h, sy, kH) * channel(p.at(sx, sy), k);
          worst = std::max(
              worst, std::abs(channel(o.at(ox, oy), k) - static_cast<int>(std::lround(expected))));
        }
      }
    }
    // Weights in 256ths, rounded across and then down.
    EXPECT_LE(worst, 2);
  }
}

TEST(SharpScaling, DefaultWindowRowsShowOneRowOrBlendTwoNeighboursAndRunsDifferByOneAtMost) {
  // Each picture row a colour of its own, so that a window row tells which rows it shows.
  Picture p(3);
  // Row numbers up to 199 fit in the one-byte colour index.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      p.pixels[static_cast<size_t>(y * kW + x)] = static_cast<uint8_t>(y);
  Scaler s;
  s.configure(960, 720, WindowOptions::Scaling::Sharp);
  Output o(960, 720);
  drawAll(s, p, o);
  std::vector<int> exactRows(kH, 0);
  int lastRow = 0;  // the lowest picture row shown so far
  for (int oy = 0; oy < 720; ++oy) {
    SCOPED_TRACE("window row " + std::to_string(oy));
    const uint32_t c = o.at(0, oy);
    // Blending equal colours across must leave them unchanged, so the whole window row has one
    // colour and column 0 can stand for it below.
    for (int ox = 1; ox < 960; ++ox) ASSERT_EQ(o.at(ox, oy), c);
    int exact = -1;
    for (int y = 0; y < kH && exact < 0; ++y)
      if (p.colours[y] == c) exact = y;
    if (exact >= 0) {
      // Exact rows may repeat or advance by one, so none is skipped or shown out of order.
      ASSERT_GE(exact, lastRow);
      ASSERT_LE(exact, lastRow + 1);
      ++exactRows[static_cast<size_t>(exact)];
      lastRow = exact;
      continue;
    }
    // A blend: of the row shown last and the next one, by some share.
    const uint32_t a = p.colours[lastRow], b = p.colours[lastRow + 1];
    bool blend = false;
    // A single t has to fit all three channels, each within 1 for rounding. Shares 0 and 256 are
    // left out, since they would be one of the two rows unblended.
    for (int t = 1; t < 256 && !blend; ++t) {
      bool all = true;
      for (int k = 0; k < 3; ++k)
        all = all && std::abs(channel(c, k) -
                              static_cast<int>(std::lround(
                                  (channel(a, k) * (256 - t) + channel(b, k) * t) / 256.0))) <= 1;
      blend = all;
    }
    ASSERT_TRUE(blend) << "neither one picture row nor a blend of rows " << lastRow << " and "
                       << lastRow + 1;
  }
  EXPECT_EQ(lastRow, kH - 1);
  const auto [fewest, most] = std::minmax_element(exactRows.begin(), exactRows.end());
  // At 3.6 window rows to a picture row, 18 window rows show 5 picture rows: 3, 3, 2, 3 and 3
  // exact ones with 4 blends between them. Hence at least 2, and a spread of 1.
  EXPECT_GE(*fewest, 2);
  EXPECT_LE(*most - *fewest, 1);
}

// Every size a window or a screen can give an axis: each window pixel shows the
// picture pixels it covers, and blends them by their shares.
TEST(SharpScaling, EveryAxisSizeShowsThePixelsEachWindowPixelCovers) {
  for (const int src : {kW, kH}) {
    // Starts at the picture's own size, so shrinking is not covered here, and runs a little past
    // eight times it.
    for (int out = src; out <= 8 * src + 7; ++out) {
      const pc::window::AxisMap m = pc::window::sharpAxis(out, src);
      for (int i = 0; i < out; ++i) {
        const int n = m.index[static_cast<size_t>(i)], w = m.weight[static_cast<size_t>(i)];
        ASSERT_GT(overlap(i, out, n, src), 0.0) << out << " of " << src << ", pixel " << i;
        // Weight 0 means picture pixel n is shown alone, so it must cover at least half of the
        // window pixel.
        if (w == 0) {
          ASSERT_GE(overlap(i, out, n, src), 0.5) << out << " of " << src << ", pixel " << i;
          continue;
        }
        // A non-zero weight reads pixel n + 1, which must exist.
        ASSERT_LT(n + 1, src);
        const double first = overlap(i, out, n, src), second = overlap(i, out, n + 1, src);
        ASSERT_GT(second, 0.0) << out << " of " << src << ", pixel " << i;
        // The weight is the second pixel's share of the pair. With shares of 0.6 and 0.4, and
        // weights in 256ths, the exact value is 102.4, so 102 and 103 both pass.
        ASSERT_NEAR(w, pc::window::kWeightOne * second / (first + second), 1.0)
            << out << " of " << src << ", pixel " << i;
      }
    }
  }
}

TEST(SharpScaling, WholeMultiplesRepeatEachPixelExactly) {
  Picture p(4);
  std::mt19937 rng(5);
  for (uint8_t& v : p.pixels) v = static_cast<uint8_t>(rng());
  const std::pair<int, int> sizes[] = {{320, 200},   {640, 400},   {960, 600},  {1280, 800},
                                       {1600, 1200}, {1920, 1200}, {2240, 1400}};
  for (const auto& [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    Scaler s;
    s.configure(w, h, WindowOptions::Scaling::Sharp);
    // With no weight on either axis nothing is blended, which is why the colours below can be
    // compared exactly.
    for (uint16_t weight : s.columns().weight) ASSERT_EQ(weight, 0);
    for (uint16_t weight : s.rows().weight) ASSERT_EQ(weight, 0);
    Output o(w, h);
    drawAll(s, p, o);
    // The two factors are separate: 1600 x 1200 repeats pixels 5 times across and 6 times down.
    const int kx = w / kW, ky = h / kH;
    for (int oy = 0; oy < h; ++oy)
      for (int ox = 0; ox < w; ++ox) ASSERT_EQ(o.at(ox, oy), p.at(ox / kx, oy / ky));
  }
}

TEST(NearestScaling, DrawsAsItAlwaysHasWholeAndInPart) {
  Picture p(6);
  std::mt19937 rng(7);
  for (uint8_t& v : p.pixels) v = static_cast<uint8_t>(rng());
  // The first window pixel that shows picture pixel s: how partial updates were bounded.
  auto start = [](int s, int out, int src) {
    // Rounds s * out / src up: column 100 at width 960 starts at 300. At width 266 some columns
    // are not shown: window pixel 83 shows 99 and 84 shows 101, so the start for 100 is 84.
    return static_cast<int>((static_cast<int64_t>(s) * out + src - 1) / src);
  };
  const std::pair<int, int> sizes[] = {{960, 720}, {1000, 750}, {266, 200}, {1280, 960}};
  for (const auto& [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    Scaler s;
    s.configure(w, h, WindowOptions::Scaling::Nearest);
    Output o(w, h);
    const ScaledRect r = drawAll(s, p, o);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.w, w);
    EXPECT_EQ(r.h, h);
    for (int oy = 0; oy < h; ++oy)
      for (int ox = 0; ox < w; ++ox)
        ASSERT_EQ(o.at(ox, oy), p.at(ox * kW / w, oy * kH / h)) << ox << "," << oy;
    const ScaledRect part = s.draw(p.pixels.data(), p.colours, o.pixels.data(),
                                   static_cast<size_t>(w), 100, 50, 117, 61);
    EXPECT_EQ(part.x, start(100, w, kW));
    EXPECT_EQ(part.y, start(50, h, kH));
    // The end is where the first pixel after the inclusive corner starts. At 960 x 720, columns
    // 100 to 117 give x from 300 up to 354, and rows 50 to 61 give y from 180 up to 224.
    EXPECT_EQ(part.x + part.w, start(118, w, kW));
    EXPECT_EQ(part.y + part.h, start(62, h, kH));
  }
}

TEST(SharpScaling, RedrawingTheChangedPixelsAloneGivesTheWholeNewPicture) {
  struct Region {
    int x0, y0, x1, y1;
  };
  // Inclusive corners: single pixels at two picture corners and in the middle, a full-width band,
  // a full-height column, an inner block and a pair at the right edge.
  const Region regions[] = {{0, 0, 0, 0},     {319, 199, 319, 199}, {160, 100, 160, 100},
                            {0, 37, 319, 41}, {13, 0, 13, 199},     {50, 60, 81, 77},
                            {318, 0, 319, 1}};
  const std::pair<int, int> sizes[] = {{960, 720}, {1000, 750}, {266, 200}, {1597, 1198}};
  for (const WindowOptions::Scaling rule :
       {WindowOptions::Scaling::Sharp, WindowOptions::Scaling::Nearest}) {
    for (const auto& [w, h] : sizes) {
      for (const Region& r : regions) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + " region " +
                     std::to_string(r.x0) + "," + std::to_string(r.y0) + " to " +
                     std::to_string(r.x1) + "," + std::to_string(r.y1));
        Picture p(8);
        std::mt19937 rng(9);
        for (uint8_t& v : p.pixels) v = static_cast<uint8_t>(rng());
        Scaler s;
        s.configure(w, h, rule);
        Output shown(w, h);
        drawAll(s, p, shown);
        for (int y = r.y0; y <= r.y1; ++y)
          for (int x = r.x0; x <= r.x1; ++x)
            p.pixels[static_cast<size_t>(y * kW + x)] = static_cast<uint8_t>(rng());
        // Under sharp scaling a window pixel can mix a changed pixel with an unchanged neighbour,
        // so the redraw must reach such blends too. At height 720, window row 3 mixes picture rows
        // 0 and 1 and changes when either does.
        s.draw(p.pixels.data(), p.colours, shown.pixels.data(), static_cast<size_t>(w), r.x0, r.y0,
               r.x1, r.y1);
        // A second scaler draws the reference, so nothing kept in the first one can influence it.
        Scaler fresh;
        fresh.configure(w, h, rule);
        Output whole(w, h);
        drawAll(fresh, p, whole);
        // Compares the whole window, so damage outside the redrawn region fails as well.
        ASSERT_EQ(shown.pixels, whole.pixels);
      }
    }
  }
}

TEST(SharpScaling, BlendsEachByteOnItsOwnAndKeepsEqualColoursExact) {
  // The third argument is the second colour's weight in 256ths. Half of 255 is 127.5, rounded up
  // to 0x80 in each byte; the alternating bytes would show a carry from one into the next.
  EXPECT_EQ(pc::window::blendBytes(0xFF00FF00U, 0x00FF00FFU, 128), 0x80808080U);
  EXPECT_EQ(pc::window::blendBytes(0x12345678U, 0x12345678U, 77), 0x12345678U);
  EXPECT_EQ(pc::window::blendBytes(0xFFFFFFFFU, 0xFFFFFFFFU, 255), 0xFFFFFFFFU);
  // 255 * 64 / 256 is 63.75, which rounds to 0x40.
  EXPECT_EQ(pc::window::blendBytes(0x00000000U, 0xFFFFFFFFU, 64), 0x40404040U);
  EXPECT_TRUE(pc::window::byteChannels(0x00FF0000U, 0x0000FF00U, 0x000000FFU));
  // These masks describe ten-bit channels, which do not lie on byte boundaries and so cannot be
  // blended byte by byte.
  EXPECT_FALSE(pc::window::byteChannels(0x3FF00000U, 0x000FFC00U, 0x000003FFU));
}

}  // namespace
