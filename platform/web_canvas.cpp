// The picture in the page's canvas. The canvas is as large as the picture
// rectangle in device pixels (the page sizes it to the largest 4:3 rectangle of
// its frame and letterboxes it there), so the browser shows its pixels one to one
// and the scaling is the window's own. What changed is found as the window finds
// it (window::Presenter): a colour table rewritten every tick (the fire and the
// water) redraws only the pixels of the colours that changed, each rectangle put
// into the canvas on its own.
#include "platform/web_canvas.h"

#include <cstring>

#include "platform/vga.h"
#include "platform/web_imports.h"

namespace pc::web {

namespace {

constexpr int kWidth = window::kPictureWidth;
constexpr int kHeight = window::kPictureHeight;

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
  return std::memcmp(picture, shown_.data(), kWidth * kHeight) != 0;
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
    for (const window::ScaledRect& d : presenter_.drawn())
      worm_web_put(reinterpret_cast<const uint8_t*>(pixels_.data()), w, h, d.x, d.y, d.w, d.h);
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
