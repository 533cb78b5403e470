// How far apart the font's glyphs look on the help and about screens: each glyph
// drawn alone as those screens draw text (a 2 x 2 block for every ink pixel, then
// the halo over the screen), the pixels left at the text's own colours kept as a
// mask, and for every pair of glyphs the number of pixels in which their masks
// differ.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wormdata {

// Glyphs 1 .. 40: the letters, the digits and the four marks the texts use.
inline constexpr int kMeasuredGlyphs = 40;

// The window around a glyph that its ink and halo can reach: the drawing's
// origin lies at (kMaskOriginX, kMaskOriginY) of it.
inline constexpr int kMaskWidth = 24, kMaskHeight = 24;
inline constexpr int kMaskOriginX = 8, kMaskOriginY = 4;

// The colour of the help and about screens' text, and the least value the halo
// may leave on a pixel for it to count as text: half the text's colour, where a
// pixel stands nearer the text than the black around it. The halo darkens the
// lower and left edges of the strokes to about two thirds and fills small
// counters to about half, so what stays at half or more is the shape a reader sees.
inline constexpr uint8_t kTextColour = 31;
inline constexpr uint8_t kTextFloor = (kTextColour + 1) / 2;  // 16

struct GlyphMask {
  std::array<bool, kMaskWidth * kMaskHeight> lit{};
  bool at(int x, int y) const { return lit[static_cast<size_t>(y * kMaskWidth + x)]; }
};

struct GlyphDistances {
  std::vector<uint8_t> fontFile;  // the font measured
  std::vector<GlyphMask> masks;   // glyph g at masks[g - 1]
  // distance[a - 1][b - 1]: pixels that differ between glyphs a and b.
  std::vector<std::vector<int>> distance;
  uint8_t textFloor = kTextFloor;  // pixels at this value or above are text
};

// Measures glyphs 1 .. kMeasuredGlyphs of a font file (8-byte glyph records).
GlyphDistances measureGlyphDistances(const std::vector<uint8_t>& fontFile,
                                     uint8_t textFloor = kTextFloor);

struct GlyphPair {
  int a = 0, b = 0;  // glyph numbers, a < b
  int distance = 0;
};
// Every pair, the closest first (ties by glyph numbers).
std::vector<GlyphPair> closestPairs(const GlyphDistances& d);

// The character a glyph is typed as in the texts ('a' for 1, '0' for 27, '%' ..).
char glyphCharacter(int glyph);

// The report: the closest pairs, each glyph's nearest neighbour and the whole
// table, as Markdown.
std::string glyphDistanceReport(const GlyphDistances& d);

// A picture of the closest pairs: each pair's two masks side by side, enlarged,
// and their difference.
bool writeClosestPairsPng(const GlyphDistances& d, int pairs, int scale, const std::string& outPng,
                          std::string& error);

// The command: the font of dataDir (temp.gly) measured, the report on standard
// output and, when outPng is not empty, the picture of the closest pairs.
bool runGlyphDistance(const std::string& dataDir, const std::string& outPng, int scale,
                      std::string& error);

}  // namespace wormdata
