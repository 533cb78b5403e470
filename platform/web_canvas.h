// The picture in the page's canvas: display memory through the colour table,
// scaled into the canvas's 4:3 picture rectangle by the window's scaler (sharp
// or nearest), and put into the canvas only where it changed, by the window's
// presentation plan (a pixel changed when its index or its index's colour did),
// in one put around the plan's rectangles.
// Private to the browser backend.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc.h"
#include "platform/window_present.h"
#include "platform/window_scale.h"

namespace pc::web {

class CanvasPicture {
 public:
  explicit CanvasPicture(WindowOptions::Scaling scaling) : scaling_(scaling) {}

  // Puts the picture (64000 bytes), through the colour table (768 bytes, 6 bits a
  // component), into the canvas: the pixels that differ from what it shows, or
  // everything when full or the canvas changed size. black shows the picture
  // black (text mode). False when there is nothing to draw into (a canvas of no
  // size).
  bool show(const uint8_t* picture, const uint8_t* dac, uint64_t dacVersion, bool black, bool full);
  // Whether show would draw anything: the picture, the canvas's size or a colour
  // the table gives changed since the last show.
  bool changed(const uint8_t* picture, const uint8_t* dac, uint64_t dacVersion, bool black);

  // The canvas's size in its own pixels, as last drawn (0 x 0 before).
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  // The colour table as canvas pixels, into colours_.
  void convert(const uint8_t* dac, bool black);

  WindowOptions::Scaling scaling_;
  window::Scaler scaler_;
  window::Presenter presenter_;
  std::vector<uint32_t> pixels_;  // the canvas's pixels, RGBA bytes in memory order
  std::vector<uint8_t> shown_ = std::vector<uint8_t>(64000, 0);
  uint32_t colours_[256] = {};
  uint32_t shownColours_[256] = {};
  uint64_t shownDacVersion_ = ~uint64_t{0};
  bool shownBlack_ = false;
  bool drawnOnce_ = false;
  int width_ = 0, height_ = 0;
};

}  // namespace pc::web
