// What a presentation draws: the parts of the picture that differ from what the
// window shows, as a few rectangles scaled one by one, or the whole picture when
// that is cheaper. A pixel differs when its colour index changed or the colour
// its index names changed. Private to the window backend (and its tests); needs
// no display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/window_scale.h"

namespace pc::window {

// A rectangle of picture pixels, both corners inclusive.
struct PictureRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int area() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
};

class Presenter {
 public:
  // Changes are found in tiles of this many picture pixels across and down.
  static constexpr int kTileWidth = 16;
  static constexpr int kTileHeight = 8;
  // What one more rectangle costs beyond its pixels (a scaler pass, a request
  // to the display server), counted in picture pixels.
  static constexpr int kRectCost = 192;
  // More rectangles than this are drawn as their bounding rectangle.
  static constexpr size_t kMaxRects = 48;

  // The next presentation draws the whole picture: the window was resized or
  // exposed, or its pixel format changed.
  void invalidate() { valid_ = false; }

  // Compares the picture and its colour table (256 entries, in the output's pixel
  // format) with what was last drawn and plans the rectangles to draw; false when
  // nothing differs.
  bool plan(const uint8_t* picture, const uint32_t* colours);
  // The plan: the whole picture, or the rectangles.
  bool whole() const { return whole_; }
  const std::vector<PictureRect>& rects() const { return rects_; }

  // Draws the plan through scaler (configured for the picture rectangle out, pitch
  // pixels a row) and takes picture and colours as shown. The window rectangles
  // drawn, relative to out's first pixel, are in drawn().
  void draw(const uint8_t* picture, const uint32_t* colours, Scaler& scaler, uint32_t* out,
            size_t pitch);
  const std::vector<ScaledRect>& drawn() const { return drawn_; }

 private:
  void findChangedTiles(const uint8_t* picture, const bool* hit, bool anyColour);
  void mergeTiles();

  static constexpr int kTilesAcross = kPictureWidth / kTileWidth;
  static constexpr int kTilesDown = kPictureHeight / kTileHeight;

  bool valid_ = false;
  std::vector<uint8_t> shown_ = std::vector<uint8_t>(kPictureWidth * kPictureHeight, 0);
  uint32_t shownColours_[256] = {};
  // Per tile the bounds of its differing pixels; x1 < x0 when none differ.
  PictureRect tiles_[kTilesDown][kTilesAcross];
  bool whole_ = false;
  std::vector<PictureRect> rects_;
  std::vector<ScaledRect> drawn_;
};

}  // namespace pc::window
