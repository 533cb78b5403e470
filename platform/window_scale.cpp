// Sharp and nearest scaling of the picture, one axis at a time: a picture row is
// scaled across once into a line of window pixels, and each window row is one
// such line or the blend of two neighbouring ones.
#include "platform/window_scale.h"

#include <algorithm>
#include <cstring>

namespace pc::window {

namespace {

// Weight w of the second of two shares, in 256ths, rounded.
int weightOf(int64_t first, int64_t second) {
  return static_cast<int>((second * 2 * kWeightOne + first + second) / (2 * (first + second)));
}

bool oneByte(uint32_t mask) {
  for (uint32_t lane = 0xFFU; lane != 0; lane <<= 8)
    if (mask == lane) return true;
  return false;
}

// The first window pixel that shows picture pixel s (also as a blend's second).
int firstShowing(const AxisMap& m, int s) {
  const int n = static_cast<int>(m.index.size());
  int i = 0;
  while (i < n && m.index[static_cast<size_t>(i)] + (m.weight[static_cast<size_t>(i)] != 0) < s)
    ++i;
  return i;
}

// The first window pixel past those that show picture pixel s or one before it.
int pastShowing(const AxisMap& m, int s) {
  const int n = static_cast<int>(m.index.size());
  int i = n;
  while (i > 0 && m.index[static_cast<size_t>(i - 1)] > s) --i;
  return i;
}

// out = a and b blended by w (of b), a byte at a time in 16-bit arithmetic,
// which the compiler turns into vector multiplies of 8 or 16 bytes.
void blendRow(uint32_t* __restrict out, const uint32_t* __restrict a, const uint32_t* __restrict b,
              int n, uint32_t w) {
  auto* o = reinterpret_cast<uint8_t*>(out);
  const auto* pa = reinterpret_cast<const uint8_t*>(a);
  const auto* pb = reinterpret_cast<const uint8_t*>(b);
  const auto wb = static_cast<uint16_t>(w), wa = static_cast<uint16_t>(kWeightOne - w);
  for (int i = 0; i < n * 4; ++i)
    o[i] = static_cast<uint8_t>(static_cast<uint16_t>(pa[i] * wa + pb[i] * wb + 128) >> 8);
}

}  // namespace

AxisMap sharpAxis(int outSize, int srcSize) {
  AxisMap m;
  m.index.resize(static_cast<size_t>(outSize));
  m.weight.resize(static_cast<size_t>(outSize));
  // In units of 1 / outSize of a picture pixel, window pixel i covers [a, b).
  const int64_t out = outSize, src = srcSize;
  for (int64_t i = 0; i < out; ++i) {
    const int64_t a = i * src, b = a + src;
    int64_t n = a / out;
    const int64_t boundary = (n + 1) * out;
    int w = 0;
    if (b > boundary) {
      const int64_t first = boundary - a;
      const int64_t second = std::min(out, b - boundary);
      const int64_t third = b - boundary - second;
      if (third > first) {
        n += 1;
        w = weightOf(second, third);
      } else {
        w = weightOf(first, second);
      }
    }
    if (w == kWeightOne) {
      n += 1;
      w = 0;
    }
    m.index[static_cast<size_t>(i)] = static_cast<uint16_t>(n);
    m.weight[static_cast<size_t>(i)] = static_cast<uint16_t>(w);
  }
  return m;
}

AxisMap nearestAxis(int outSize, int srcSize) {
  AxisMap m;
  m.index.resize(static_cast<size_t>(outSize));
  m.weight.assign(static_cast<size_t>(outSize), 0);
  for (int i = 0; i < outSize; ++i)
    m.index[static_cast<size_t>(i)] =
        static_cast<uint16_t>(static_cast<int64_t>(i) * srcSize / outSize);
  return m;
}

bool byteChannels(uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
  return oneByte(redMask) && oneByte(greenMask) && oneByte(blueMask);
}

void Scaler::configure(int outWidth, int outHeight, WindowOptions::Scaling rule) {
  if (outWidth == width_ && outHeight == height_ && rule == rule_ && !columns_.index.empty())
    return;
  width_ = outWidth;
  height_ = outHeight;
  rule_ = rule;
  const bool sharp = rule == WindowOptions::Scaling::Sharp;
  columns_ = sharp ? sharpAxis(outWidth, kPictureWidth) : nearestAxis(outWidth, kPictureWidth);
  rows_ = sharp ? sharpAxis(outHeight, kPictureHeight) : nearestAxis(outHeight, kPictureHeight);
  for (std::vector<uint32_t>& line : line_) line.assign(static_cast<size_t>(outWidth), 0);
  // A whole multiple across: each picture pixel k times, without the maps.
  repeat_ = outWidth % kPictureWidth == 0 ? outWidth / kPictureWidth : 0;
  for (int i = 0; i < outWidth && repeat_ != 0; ++i)
    if (columns_.weight[static_cast<size_t>(i)] != 0 ||
        columns_.index[static_cast<size_t>(i)] != i / repeat_)
      repeat_ = 0;
}

const uint32_t* Scaler::scaledRow(const uint8_t* src, const uint32_t* colours, int sy, int ox0,
                                  int ox1) {
  for (int k = 0; k < 2; ++k) {
    if (lineRow_[k] == sy) {
      nextLine_ = 1 - k;
      return line_[k].data();
    }
  }
  const int k = nextLine_;
  nextLine_ = 1 - k;
  lineRow_[k] = sy;
  uint32_t* line = line_[k].data();
  const uint8_t* s = src + static_cast<ptrdiff_t>(sy) * kPictureWidth;
  if (repeat_ != 0) {
    const int times = repeat_;
    uint32_t* o = line + ox0;
    for (int sx = ox0 / times; sx < ox1 / times; ++sx) {
      const uint32_t c = colours[s[sx]];
      for (int i = 0; i < times; ++i) *o++ = c;
    }
    return line;
  }
  const uint16_t* index = columns_.index.data();
  const uint16_t* weight = columns_.weight.data();
  for (int ox = ox0; ox < ox1; ++ox) {
    const uint32_t c = colours[s[index[ox]]];
    line[ox] = weight[ox] == 0 ? c : blendBytes(c, colours[s[index[ox] + 1]], weight[ox]);
  }
  return line;
}

ScaledRect Scaler::draw(const uint8_t* src, const uint32_t* colours, uint32_t* out, size_t pitch,
                        int x0, int y0, int x1, int y1) {
  const int ox0 = firstShowing(columns_, x0), ox1 = pastShowing(columns_, x1);
  const int oy0 = firstShowing(rows_, y0), oy1 = pastShowing(rows_, y1);
  if (ox1 <= ox0 || oy1 <= oy0) return {};
  // Lines from an earlier draw may be stale: the picture or the colours changed.
  lineRow_[0] = lineRow_[1] = -1;
  const size_t bytes = static_cast<size_t>(ox1 - ox0) * sizeof(uint32_t);
  for (int oy = oy0; oy < oy1; ++oy) {
    const int sy = rows_.index[static_cast<size_t>(oy)];
    const uint32_t w = rows_.weight[static_cast<size_t>(oy)];
    uint32_t* row = out + static_cast<size_t>(oy) * pitch;
    const uint32_t* a = scaledRow(src, colours, sy, ox0, ox1);
    if (w == 0) {
      std::memcpy(row + ox0, a + ox0, bytes);
      continue;
    }
    const uint32_t* b = scaledRow(src, colours, sy + 1, ox0, ox1);
    blendRow(row + ox0, a + ox0, b + ox0, ox1 - ox0, w);
  }
  return {ox0, oy0, ox1 - ox0, oy1 - oy0};
}

}  // namespace pc::window
