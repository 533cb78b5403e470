// The picture in the page's canvas. The canvas is as large as the picture
// rectangle in device pixels (the page sizes it to the largest 4:3 rectangle of
// its frame and letterboxes it there), so the browser shows its pixels one to one
// and the scaling is the window's own.
#include "platform/web_canvas.h"

#include <cstring>

#include "platform/vga.h"
#include "platform/web_imports.h"

namespace pc::web {

namespace {

constexpr int kWidth = window::kPictureWidth;
constexpr int kHeight = window::kPictureHeight;

}  // namespace

bool changedRegion(const uint8_t* now, const uint8_t* before, int& x0, int& y0, int& x1, int& y1) {
  if (std::memcmp(now, before, kWidth * kHeight) == 0) return false;
  y0 = 0;
  while (std::memcmp(now + y0 * kWidth, before + y0 * kWidth, kWidth) == 0) ++y0;
  y1 = kHeight - 1;
  while (std::memcmp(now + y1 * kWidth, before + y1 * kWidth, kWidth) == 0) --y1;
  x0 = kWidth - 1;
  x1 = 0;
  for (int y = y0; y <= y1; ++y) {
    const uint8_t* a = now + y * kWidth;
    const uint8_t* b = before + y * kWidth;
    for (int x = 0; x < x0; ++x) {
      if (a[x] != b[x]) {
        x0 = x;
        break;
      }
    }
    for (int x = kWidth - 1; x > x1; --x) {
      if (a[x] != b[x]) {
        x1 = x;
        break;
      }
    }
  }
  if (x1 < x0) x1 = x0;
  return true;
}

bool CanvasPicture::changed(const uint8_t* picture, uint64_t dacVersion, bool black) const {
  int w = 0, h = 0;
  worm_web_canvas_size(&w, &h);
  if (w != width_ || h != height_ || dacVersion != shownDacVersion_ || black != shownBlack_)
    return true;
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
  full = full || dacVersion != shownDacVersion_ || black != shownBlack_;
  int x0 = 0, y0 = 0, x1 = kWidth - 1, y1 = kHeight - 1;
  if (!full && !changedRegion(picture, shown_.data(), x0, y0, x1, y1)) return true;

  // The colour table as canvas pixels (red, green, blue, opaque, in memory order),
  // each component widened as the snapshots widen it.
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i) {
    auto widen = [&](int c) {
      return black ? uint32_t{0} : uint32_t{pc::widenDacComponent(dac[i * 3 + c])};
    };
    colours[i] = widen(0) | (widen(1) << 8) | (widen(2) << 16) | 0xFF000000U;
  }
  scaler_.configure(w, h, scaling_);
  const window::ScaledRect drawn =
      scaler_.draw(picture, colours, pixels_.data(), static_cast<size_t>(w), x0, y0, x1, y1);
  worm_web_put(reinterpret_cast<const uint8_t*>(pixels_.data()), w, h, drawn.x, drawn.y, drawn.w,
               drawn.h);
  std::memcpy(shown_.data(), picture, kWidth * kHeight);
  shownDacVersion_ = dacVersion;
  shownBlack_ = black;
  return true;
}

}  // namespace pc::web
