// The picture in the page's canvas. The canvas is as large as the picture
// rectangle in device pixels (the page sizes it to the largest 4:3 rectangle of
// its frame and letterboxes it there), so the browser shows its pixels one to one
// and the scaling is the window's own. What changed is found as the window finds
// it (window::Presenter): a colour table rewritten every tick (the fire and the
// water) redraws only the pixels of the colours that changed. The canvas takes
// one put a presentation, of the rectangle around what was drawn: the browser's
// work for a put is mostly fixed, and the pixels between the rectangles are the
// ones it shows already.
#include "platform/web_canvas.h"

#include <algorithm>
#include <cstring>

#include "platform/vga.h"
#include "platform/web_imports.h"

namespace pc::web {

namespace {

constexpr int kWidth = window::kPictureWidth;
constexpr int kHeight = window::kPictureHeight;

// Whether two pictures are the same, eight bytes at a time: the program asks at
// the start of every delay, and the library's memcmp goes a byte at a time.
bool samePicture(const uint8_t* a, const uint8_t* b) {
  static_assert(kWidth * kHeight % 64 == 0);
  for (int i = 0; i < kWidth * kHeight; i += 64) {
    uint64_t x[8], y[8];
    std::memcpy(x, a + i, sizeof x);
    std::memcpy(y, b + i, sizeof y);
    uint64_t d = 0;
    for (int k = 0; k < 8; ++k) d |= x[k] ^ y[k];
    if (d != 0) return false;
  }
  return true;
}

}  // namespace

void CanvasPicture::convert(const uint8_t* dac, bool black) {
  // Red, green, blue, opaque, in memory order, each component widened as the
  // snapshots widen it.
  for (int i = 0; i < 256; ++i) {
    auto widen = [&](int c) {
      return black ? uint32_t{0} : uint32_t{pc::widenDacComponent(dac[i * 3 + c])};
    };
    colours_[i] = widen(0) | (widen(1) << 8) | (widen(2) << 16) | 0xFF000000U;
  }
}

bool CanvasPicture::changed(const uint8_t* picture, const uint8_t* dac, uint64_t dacVersion,
                            bool black) {
  int w = 0, h = 0;
  worm_web_canvas_size(&w, &h);
  if (!drawnOnce_ || w != width_ || h != height_) return true;
  if (dacVersion != shownDacVersion_ || black != shownBlack_) {
    convert(dac, black);
    if (std::memcmp(colours_, shownColours_, sizeof colours_) != 0) return true;
    // The table was written with the colours it had: nothing to show for it.
    shownDacVersion_ = dacVersion;
    shownBlack_ = black;
  }
  return !samePicture(picture, shown_.data());
}

bool CanvasPicture::show(const uint8_t* picture, const uint8_t* dac, uint64_t dacVersion,
                         bool black, bool full) {
  int w = 0, h = 0;
  worm_web_canvas_size(&w, &h);
  if (w <= 0 || h <= 0) return false;
  if (w != width_ || h != height_) {
    width_ = w;
    height_ = h;
    pixels_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0xFF000000U);
    full = true;
  }
  if (full) presenter_.invalidate();
  convert(dac, black);
  scaler_.configure(w, h, scaling_);
  if (presenter_.plan(picture, colours_)) {
    presenter_.draw(picture, colours_, scaler_, pixels_.data(), static_cast<size_t>(w));
    // One put of the rectangle around everything drawn.
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (const window::ScaledRect& d : presenter_.drawn()) {
      x0 = std::min(x0, d.x);
      y0 = std::min(y0, d.y);
      x1 = std::max(x1, d.x + d.w);
      y1 = std::max(y1, d.y + d.h);
    }
    if (x1 > x0 && y1 > y0)
      worm_web_put(reinterpret_cast<const uint8_t*>(pixels_.data()), w, h, x0, y0, x1 - x0,
                   y1 - y0);
    worm_web_presented();
  }
  std::memcpy(shown_.data(), picture, kWidth * kHeight);
  std::memcpy(shownColours_, colours_, sizeof colours_);
  shownDacVersion_ = dacVersion;
  shownBlack_ = black;
  drawnOnce_ = true;
  return true;
}

}  // namespace pc::web
