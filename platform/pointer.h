// The host pointer as the mouse driver reports it, for every backend that shows
// the picture on a host (the window, the browser): one rule from a host position
// over the picture to the driver's range.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/window_scale.h"

namespace pc::pointer {

// Where the picture lies on the host, in the host's pixels.
struct PictureArea {
  int left = 0, top = 0, width = 0, height = 0;
};

struct DriverPosition {
  uint16_t x = 0, y = 0;  // the driver's range, 0..639 x 0..199
  bool inside = false;    // the host position is over the picture
};

// The driver position of the host position x, y: the picture pixel under it,
// with x doubled as the driver reports it in mode 13h; outside the picture the
// position is held to its edge. False for an empty area.
inline bool driverPosition(int x, int y, const PictureArea& area, DriverPosition& out) {
  if (area.width <= 0 || area.height <= 0) return false;
  constexpr int kWidth = window::kPictureWidth, kHeight = window::kPictureHeight;
  const auto px = static_cast<int>(std::clamp<int64_t>(
      static_cast<int64_t>(x - area.left) * kWidth / area.width, 0, kWidth - 1));
  const auto py = static_cast<int>(std::clamp<int64_t>(
      static_cast<int64_t>(y - area.top) * kHeight / area.height, 0, kHeight - 1));
  out.x = static_cast<uint16_t>(px * 2);
  out.y = static_cast<uint16_t>(py);
  out.inside =
      x >= area.left && y >= area.top && x - area.left < area.width && y - area.top < area.height;
  return true;
}

}  // namespace pc::pointer
