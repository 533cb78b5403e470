// How far apart the font's glyphs look on the help and about screens, drawn with
// the programs' own text drawer and halo filter: the masks, the table of
// distances, its report and the picture of the closest pairs.
#include "tools/wormdata/glyphdistance.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "gfxcore/font.h"
#include "gfxcore/picture.h"
#include "gfxcore/primitives.h"
#include "tools/wormdata/canvas.h"
#include "tools/wormdata/pngout.h"
#include "tools/wormdata/sourcetext.h"

namespace wormdata {

namespace {

// The help and about screens' lines: the 2 x 2 pen at spacing 5 in colour 31,
// then the halo over the whole screen with limit 255.
constexpr int16_t kSpacing = 5;
constexpr uint8_t kHaloLimit = 255;

// Where the glyph is drawn: far from the edges, so that its halo stays whole.
constexpr int16_t kDrawX = 100, kDrawY = 100;

// One glyph drawn alone on black and haloed.
Canvas drawAlone(PlacedFont& font, int glyph) {
  // The filter reads the pixels already in the picture, so the text has to be drawn first. Each
  // call starts a canvas of its own, so no earlier glyph's ink or halo gets into the mask.
  Canvas picture;
  drawTextScaled(std::string(1, glyphCharacter(glyph)), font.x, font.y, kDrawX, kDrawY, kSpacing, 1,
                 1, kTextColour, font.strip.buffer(), picture.buffer());
  spreadFilter(kLeftColumn, kTopRow, kRightColumn, kBottomRow, kHaloLimit, picture.buffer());
  return picture;
}

// Window column 0 is picture column 100 - 8 = 92 and column 23 is 115; windowY likewise maps rows
// 0..23 to 96..119. The drawing position thus falls on window cell (8, 4), which leaves room for
// halo to the left of the ink and above it.
int windowX(int x) { return kDrawX - kMaskOriginX + x; }
int windowY(int y) { return kDrawY - kMaskOriginY + y; }

}  // namespace

// Glyph 1 gives 'a', 26 'z', 27 '0' and 36 '9'. From 37 on the glyph number is already the
// character code, so 37 gives '%'. Numbers outside these ranges are cast unchanged too, so callers
// keep to glyph numbers from 1 up.
char glyphCharacter(int glyph) {
  if (glyph >= 1 && glyph <= 26) return static_cast<char>('a' + glyph - 1);
  if (glyph >= 27 && glyph <= 36) return static_cast<char>('0' + glyph - 27);
  return static_cast<char>(glyph);  // "%" (37) .. "," (44)
}

// Draws each glyph, cuts its window out as a mask, then compares the masks pixel by pixel. The
// font file and the floor are kept in the result because the report quotes the floor and the
// picture places the font again.
GlyphDistances measureGlyphDistances(const std::vector<uint8_t>& fontFile, uint8_t textFloor) {
  forgetLoadedFont();
  PlacedFont font = placeFont(fontFile);
  GlyphDistances d;
  d.fontFile = fontFile;
  d.textFloor = textFloor;
  for (int g = 1; g <= kMeasuredGlyphs; ++g) {
    const Canvas picture = drawAlone(font, g);
    // A pixel equal to the floor counts as text: with the default floor of 16, a value of 16 is
    // lit and 15 is not.
    GlyphMask mask;
    for (int x = 0; x < kMaskWidth; ++x)
      for (int y = 0; y < kMaskHeight; ++y)
        mask.lit[static_cast<size_t>(y * kMaskWidth + x)] =
            picture.get(windowX(x), windowY(y)) >= d.textFloor;
    d.masks.push_back(mask);
  }
  // The full square is filled, both halves and the zero diagonal, so a reader can scan row a for
  // its neighbours without ordering the pair first.
  d.distance.assign(kMeasuredGlyphs, std::vector<int>(kMeasuredGlyphs, 0));
  for (int a = 0; a < kMeasuredGlyphs; ++a)
    for (int b = 0; b < kMeasuredGlyphs; ++b) {
      // Each unequal pixel adds 1, so a distance runs from 0 for identical masks to 24 * 24 = 576.
      int differ = 0;
      for (size_t i = 0; i < d.masks[0].lit.size(); ++i)
        differ += d.masks[static_cast<size_t>(a)].lit[i] != d.masks[static_cast<size_t>(b)].lit[i];
      d.distance[static_cast<size_t>(a)][static_cast<size_t>(b)] = differ;
    }
  return d;
}

// Takes the half of the table above the diagonal, so a pair appears once and never as a glyph with
// itself: 40 glyphs give 40 * 39 / 2 = 780 pairs.
std::vector<GlyphPair> closestPairs(const GlyphDistances& d) {
  std::vector<GlyphPair> pairs;
  const int n = static_cast<int>(d.masks.size());
  for (int a = 1; a <= n; ++a)
    for (int b = a + 1; b <= n; ++b)
      pairs.push_back({a, b, d.distance[static_cast<size_t>(a - 1)][static_cast<size_t>(b - 1)]});
  // The pairs are built in order of a, then b, and the stable sort keeps that order among equal
  // distances. A plain sort could change the report and the picture's rows between libraries.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const GlyphPair& l, const GlyphPair& r) { return l.distance < r.distance; });
  return pairs;
}

namespace {

// A glyph as the texts type it, with the marks named by what they show.
std::string glyphName(int glyph) {
  // These glyphs' characters differ from the marks they draw, so both are shown. The whole table
  // uses the bare character instead, to fit its columns.
  switch (glyph) {
    case 37: return "% (at-sign)";
    case 38: return "& (dash)";
    case 39: return "' (mark)";
    case 40: return "( (colon)";
    default: return std::string(1, glyphCharacter(glyph));
  }
}

// Pads on the left, so numbers line up on their last digit. Longer text is returned whole, not
// cut; the largest distance, 576, still leaves one space in a column of 4.
std::string padded(const std::string& s, size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

}  // namespace

std::string glyphDistanceReport(const GlyphDistances& d) {
  const std::vector<GlyphPair> pairs = closestPairs(d);
  const int n = static_cast<int>(d.masks.size());
  std::string out;
  out += "Glyphs 1 to " + std::to_string(n) +
         " each drawn alone as the help and about screens draw their lines (every ink\n"
         "pixel a 2 x 2 block, colour " +
         std::to_string(kTextColour) +
         ", then the halo); a pixel counts as text when the halo leaves it at " +
         std::to_string(d.textFloor) +
         "\nor above, nearer the text's colour than the black it stands on. The distance of two "
         "glyphs\nis the number of pixels that are text in one and not in the other.\n\n";
  // The list is sorted, so its front holds the smallest distance; with fewer than two glyphs there
  // is no pair and 0 is printed.
  out += "Smallest distance: " + std::to_string(pairs.empty() ? 0 : pairs.front().distance) +
         "\n\n## The closest pairs\n\n| pair | distance |\n|---|---|\n";
  for (size_t i = 0; i < pairs.size() && i < 20; ++i)
    out += "| " + glyphName(pairs[i].a) + " / " + glyphName(pairs[i].b) + " | " +
           std::to_string(pairs[i].distance) + " |\n";
  out += "\n## Each glyph's nearest neighbour\n\n| glyph | nearest | distance |\n|---|---|---|\n";
  for (int a = 1; a <= n; ++a) {
    // The starting value lies far above the possible 576, so the first other glyph replaces it.
    // The strict comparison below keeps the lower glyph number on a tie.
    int best = 0, bestDistance = 1 << 30;
    for (int b = 1; b <= n; ++b) {
      const int dist = d.distance[static_cast<size_t>(a - 1)][static_cast<size_t>(b - 1)];
      if (b != a && dist < bestDistance) {
        best = b;
        bestDistance = dist;
      }
    }
    out += "| " + glyphName(a) + " | " + glyphName(best) + " | " + std::to_string(bestDistance) +
           " |\n";
  }
  // The four spaces after the fence stand above the row labels, which are padded to the same width
  // as the columns.
  out += "\n## The whole table\n\n```\n    ";
  for (int b = 1; b <= n; ++b) out += padded(std::string(1, glyphCharacter(b)), 4);
  out += "\n";
  for (int a = 1; a <= n; ++a) {
    out += padded(std::string(1, glyphCharacter(a)), 4);
    for (int b = 1; b <= n; ++b)
      out += padded(
          std::to_string(d.distance[static_cast<size_t>(a - 1)][static_cast<size_t>(b - 1)]), 4);
    out += "\n";
  }
  out += "```\n";
  return out;
}

bool writeClosestPairsPng(const GlyphDistances& d, int pairs, int scale, const std::string& outPng,
                          std::string& error) {
  const std::vector<GlyphPair> closest = closestPairs(d);
  // Asking for more pairs than exist shows those there are. With none to show, the sheet below
  // still gets a height of 1.
  const int shown = std::min(pairs, static_cast<int>(closest.size()));
  // A row per pair: its label, the two masks and their difference, 2 pixels apart.
  constexpr int kLabel = 48, kGap = 2;
  const int rowHeight = kMaskHeight + kGap;
  // The width is 48 + 3 * (24 + 2) = 126 pixels and a row is 26 high, so 16 pairs need 416 rows
  // before enlarging.
  RgbSheet sheet(kLabel + 3 * (kMaskWidth + kGap), std::max(1, shown * rowHeight), scale, 40);
  const auto put = [&sheet](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    sheet.put(x, y, r, g, b);
  };
  // The labels ("a b 12": the two characters and their distance) are written with
  // the font being measured, one pixel per dot.
  forgetLoadedFont();
  PlacedFont font = placeFont(d.fontFile);
  for (int row = 0; row < shown; ++row) {
    const GlyphPair& p = closest[static_cast<size_t>(row)];
    const int top = row * rowHeight;
    const std::string label = std::string(1, glyphCharacter(p.a)) + " " + glyphCharacter(p.b) +
                              " " + std::to_string(p.distance);
    // A new canvas for each row keeps the previous label from showing through. The copy below
    // stops at 48 columns and 26 rows, so a label cannot run into the masks or the next pair.
    Canvas labelPixels;
    drawTextPlain(label, font.x, font.y, 2, 8, 1, 1, font.strip.buffer(), labelPixels.buffer());
    for (int x = 0; x < kLabel; ++x)
      for (int y = 0; y < rowHeight; ++y)
        if (labelPixels.get(x, y) != 0) put(x, top + y, 250, 250, 250);
    const GlyphMask& a = d.masks[static_cast<size_t>(p.a - 1)];
    const GlyphMask& b = d.masks[static_cast<size_t>(p.b - 1)];
    for (int x = 0; x < kMaskWidth; ++x)
      for (int y = 0; y < kMaskHeight; ++y) {
        const bool inA = a.at(x, y), inB = b.at(x, y);
        // The first mask starts at column 48, the second at 74 and the difference at 100.
        const int x0 = kLabel + x;
        put(x0, top + y, inA ? 250 : 0, inA ? 250 : 0, inA ? 250 : 0);
        put(x0 + kMaskWidth + kGap, top + y, inB ? 250 : 0, inB ? 250 : 0, inB ? 250 : 0);
        // Common text grey, only in the first red, only in the second blue.
        const int x2 = x0 + 2 * (kMaskWidth + kGap);
        if (inA && inB)
          put(x2, top + y, 110, 110, 110);
        else if (inA)
          put(x2, top + y, 240, 60, 40);
        else if (inB)
          put(x2, top + y, 60, 140, 255);
        else
          put(x2, top + y, 0, 0, 0);
      }
  }
  return writeRgbPng(outPng, sheet.width, sheet.height, sheet.rgb, error);
}

bool runGlyphDistance(const std::string& dataDir, const std::string& outPng, int scale,
                      std::string& error) {
  // An empty directory stays empty rather than becoming "/", so the font is then looked for in the
  // current directory.
  const std::string dir = dataDir.empty() || dataDir.back() == '/' ? dataDir : dataDir + "/";
  const std::string path = dir + "temp.gly";
  std::vector<uint8_t> fontFile;
  // The file type is tested first, so a directory or a missing file is never read. Either failure
  // ends in the same message, which replaces the reader's own.
  if (!std::filesystem::is_regular_file(path) ||
      !readFileBytes(path, kMaxFontBytes, fontFile, error)) {
    error = path + ": cannot open";
    return false;
  }
  const GlyphDistances d = measureGlyphDistances(fontFile);
  std::fputs(glyphDistanceReport(d).c_str(), stdout);
  // The report is already printed by now, so a failed picture returns false without losing it. An
  // empty name counts as success.
  return outPng.empty() || writeClosestPairsPng(d, 16, scale, outPng, error);
}

}  // namespace wormdata
