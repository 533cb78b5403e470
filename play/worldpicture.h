// The fixed regions of a world picture (320 x 200 palette indices): the tile
// sheet, the field area, the two background textures, the digit strip and the
// three settings pixels. The play set-up, the play loop, the data tools and the
// test fixtures all find these places here. Rectangles include both corners.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int16_t kPictureWidth = 320;

// A pixel of the picture and a rectangle with both corners included.
struct PicturePoint {
  int16_t x;
  int16_t y;
};
struct PictureRect {
  int16_t x1;
  int16_t y1;
  int16_t x2;
  int16_t y2;
};

// The byte of a point in a picture held as 320 x 200 bytes, row by row.
constexpr size_t pictureIndex(PicturePoint p) {
  return static_cast<size_t>(p.y) * kPictureWidth + static_cast<size_t>(p.x);
}

// The tile sheet: 64 tiles of 5 x 5 pixels side by side along rows 0 .. 4; tile t
// at x 5t. Pixel value 0 is transparent. A number above 63 names the same place
// of a lower band (the sheet repeats every 64 tiles, four bands deep).
inline constexpr int16_t kTileSize = 5;
inline constexpr int kTilesPerBand = 64;
constexpr PictureRect tileRect(uint8_t tile) {
  const auto x = static_cast<int16_t>(kTileSize * (tile % kTilesPerBand));
  const auto y = static_cast<int16_t>(kTileSize * ((tile / kTilesPerBand) % 4));
  return {x, y, static_cast<int16_t>(x + kTileSize - 1), static_cast<int16_t>(y + kTileSize - 1)};
}
// The tile's centre pixel, which gives its colour on the minimap.
constexpr PicturePoint tileCentre(uint8_t tile) {
  return {static_cast<int16_t>(tileRect(tile).x1 + 2), static_cast<int16_t>(tileRect(tile).y1 + 2)};
}

// The field area: cell (x, y) of the grid covers the 5 x 5 pixels from (5x, 5y).
inline constexpr PictureRect kFieldArea{5, 5, 254, 194};
constexpr int16_t cellLeft(int x) { return static_cast<int16_t>(kTileSize * x); }
constexpr int16_t cellTop(int y) { return static_cast<int16_t>(kTileSize * y); }

// Fire and water: the picture marks them with colour 249 and 253 in the field; the
// set-up scatters them over 249 .. 252 and 253 .. 255, which the play loop's
// palette animation makes flicker.
inline constexpr uint8_t kFireColour = 249;
inline constexpr uint8_t kFireColours = 4;
inline constexpr uint8_t kWaterColour = 253;
inline constexpr uint8_t kWaterColours = 3;

// The background textures, 20 x 20 pixels each, at x 300 .. 319: texture A at
// rows 160 .. 179, texture B (the level's bgChoice) at rows 180 .. 199.
inline constexpr int16_t kTextureLeft = 300;
inline constexpr int16_t kTextureATop = 160;
inline constexpr int16_t kTextureBTop = 180;
inline constexpr int16_t kTextureSize = 20;

// The digit strip, x 308 .. 319: the glyphs of 9 (rows 36 .. 47) down to 0 (rows
// 144 .. 155), 12 x 12 each. The fruit counter copies all twelve columns, the
// five-digit numbers only columns 309 .. 318.
inline constexpr int16_t kDigitStripLeft = 308;
inline constexpr int16_t kDigitStripRight = 319;
inline constexpr int16_t kNumberDigitLeft = 309;
inline constexpr int16_t kNumberDigitRight = 318;
inline constexpr int16_t kDigitHeight = 12;
inline constexpr int16_t kDigitZeroTop = 144;
// The first row of digit d's glyph; the rows of the strip run from digitTop(9)
// to digitTop(0) + 11.
constexpr int16_t digitTop(int d) { return static_cast<int16_t>(kDigitZeroTop - kDigitHeight * d); }

// The settings pixels: the level's time limit in ticks, high byte and low byte,
// and the colour offset added to the score's digits.
inline constexpr PicturePoint kTimeLimitHighPixel{317, 159};
inline constexpr PicturePoint kTimeLimitLowPixel{318, 159};
inline constexpr PicturePoint kScoreOffsetPixel{319, 159};

// The settings read from and written into a picture held as bytes (a buffer, or
// the first 64000 bytes of a picture file).
inline uint16_t worldTimeLimit(const uint8_t* picture) {
  return static_cast<uint16_t>(256 * picture[pictureIndex(kTimeLimitHighPixel)] +
                               picture[pictureIndex(kTimeLimitLowPixel)]);
}
inline uint8_t worldScoreOffset(const uint8_t* picture) {
  return picture[pictureIndex(kScoreOffsetPixel)];
}
inline void setWorldSettings(uint16_t timeLimit, uint8_t scoreOffset, uint8_t* picture) {
  picture[pictureIndex(kTimeLimitHighPixel)] = static_cast<uint8_t>(timeLimit >> 8);
  picture[pictureIndex(kTimeLimitLowPixel)] = static_cast<uint8_t>(timeLimit & 0xFF);
  picture[pictureIndex(kScoreOffsetPixel)] = scoreOffset;
}
