// Scales the 320 x 200 picture into the window's picture rectangle, sharp or nearest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pc.h"

namespace pc::window {

// The picture: display memory in mode 13h.
inline constexpr int kPictureWidth = 320;
inline constexpr int kPictureHeight = 200;

// Weights of a blend are in 256ths.
inline constexpr int kWeightOne = 256;

// One axis: for every window pixel the first picture pixel it shows and the
// weight of the next one, 0 when it shows the first alone (then always 0 < w < 256).
struct AxisMap {
  std::vector<uint16_t> index;
  std::vector<uint16_t> weight;
};

// Sharp: a window pixel wholly inside one picture pixel shows it; one across a
// boundary blends the two by their shares of it, which looks like an integer
// enlargement followed by a smooth one. Below the picture's size (a window
// narrower than 400) a window pixel can touch three picture pixels; the two it
// covers most are blended.
AxisMap sharpAxis(int outSize, int srcSize);
// Nearest: window pixel i shows picture pixel i * srcSize / outSize.
AxisMap nearestAxis(int outSize, int srcSize);

// a and b blended, weight w (of b) in 256ths, each of the four bytes on its own.
inline uint32_t blendBytes(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = kWeightOne - w;
  const uint32_t lo =
      ((((a & 0x00FF00FFU) * v + (b & 0x00FF00FFU) * w + 0x00800080U) >> 8) & 0x00FF00FFU);
  const uint32_t hi =
      ((((a >> 8) & 0x00FF00FFU) * v + ((b >> 8) & 0x00FF00FFU) * w + 0x00800080U) & 0xFF00FF00U);
  return lo | hi;
}

// Whether a 32-bit pixel format keeps each colour in a byte of its own, so that
// blending byte by byte blends colours.
bool byteChannels(uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

// A rectangle of window pixels, relative to the picture rectangle.
struct ScaledRect {
  int x = 0, y = 0, w = 0, h = 0;
};

class Scaler {
 public:
  // The picture rectangle's size and the rule; the maps are rebuilt when either changes.
  void configure(int outWidth, int outHeight, WindowOptions::Scaling rule);

  // Draws the window pixels that show any of the picture pixels x0..x1, y0..y1
  // (a blend at the region's edge shows a pixel outside it too, which is read
  // from src as it is now). src is the picture, colours its colour
  // table in the output's pixel format, out the picture rectangle's first pixel
  // with pitch pixels a row. Returns the rectangle drawn.
  ScaledRect draw(const uint8_t* src, const uint32_t* colours, uint32_t* out, size_t pitch, int x0,
                  int y0, int x1, int y1);

  const AxisMap& columns() const { return columns_; }
  const AxisMap& rows() const { return rows_; }

 private:
  const uint32_t* scaledRow(const uint8_t* src, const uint32_t* colours, int sy, int ox0, int ox1);

  int width_ = 0, height_ = 0;
  WindowOptions::Scaling rule_ = WindowOptions::Scaling::Sharp;
  AxisMap columns_, rows_;
  // Picture rows scaled across, for the draw in progress: two, as a blended
  // window row needs two neighbours and the rows go downwards.
  std::vector<uint32_t> line_[2];
  int lineRow_[2] = {-1, -1};
  int nextLine_ = 0;
  std::vector<uint32_t> blended_;  // a blended window row before it is stored
  int repeat_ = 0;                 // k when window column i shows picture column i / k, else 0
};

}  // namespace pc::window
