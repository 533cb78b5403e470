// Sharp and nearest scaling of the picture, one axis at a time: a picture row is
// scaled across once into a line of window pixels, and each window row is one
// such line or the blend of two neighbouring ones.
#include "platform/window_scale.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Picture pixels sx0..sx1 - 1 of a row, each times times: a constant count
// lets the compiler write them without a loop.
template <int kTimes>
void repeatPixels(uint32_t* out, const uint8_t* s, const uint32_t* colours, int sx0, int sx1,
                  int times) {
  const int n = kTimes > 0 ? kTimes : times;
  for (int sx = sx0; sx < sx1; ++sx) {
    const uint32_t c = colours[s[sx]];
    for (int i = 0; i < n; ++i) *out++ = c;
  }
}

// Copies a finished window row to the window's image. The image is read next by
// the display server, not by this program: stores that go around the cache do
// not first fetch each line the server last read, which halves their cost.
void storeRow(uint32_t* out, const uint32_t* row, int n) {
#if defined(__SSE2__)
  int i = 0;
  while (i < n && (reinterpret_cast<uintptr_t>(out + i) & 15) != 0) {
    out[i] = row[i];
    ++i;
  }
  for (; i + 4 <= n; i += 4)
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)));
  for (; i < n; ++i) out[i] = row[i];
#else
  std::memcpy(out, row, static_cast<size_t>(n) * sizeof(uint32_t));
#endif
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
    const int times = repeat_, sx0 = ox0 / times, sx1 = ox1 / times;
    switch (times) {
      case 1: repeatPixels<1>(line + ox0, s, colours, sx0, sx1, times); break;
      case 2: repeatPixels<2>(line + ox0, s, colours, sx0, sx1, times); break;
      case 3: repeatPixels<3>(line + ox0, s, colours, sx0, sx1, times); break;
      case 4: repeatPixels<4>(line + ox0, s, colours, sx0, sx1, times); break;
      case 5: repeatPixels<5>(line + ox0, s, colours, sx0, sx1, times); break;
      case 6: repeatPixels<6>(line + ox0, s, colours, sx0, sx1, times); break;
      default: repeatPixels<0>(line + ox0, s, colours, sx0, sx1, times); break;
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
  if (blended_.size() != line_[0].size()) blended_.assign(line_[0].size(), 0);
  for (int oy = oy0; oy < oy1; ++oy) {
    const int sy = rows_.index[static_cast<size_t>(oy)];
    const uint32_t w = rows_.weight[static_cast<size_t>(oy)];
    uint32_t* row = out + static_cast<size_t>(oy) * pitch;
    const uint32_t* a = scaledRow(src, colours, sy, ox0, ox1);
    if (w == 0) {
      storeRow(row + ox0, a + ox0, ox1 - ox0);
      continue;
    }
    const uint32_t* b = scaledRow(src, colours, sy + 1, ox0, ox1);
    blendRow(blended_.data() + ox0, a + ox0, b + ox0, ox1 - ox0, w);
    storeRow(row + ox0, blended_.data() + ox0, ox1 - ox0);
  }
#if defined(__SSE2__)
  _mm_sfence();
#endif
  return {ox0, oy0, ox1 - ox0, oy1 - oy0};
}

}  // namespace pc::window
