// What a presentation draws. The picture is compared with what was drawn last in
// tiles; the differing pixels of each tile are bounded, the tiles of a row joined
// into runs and the runs into rectangles wherever one rectangle costs less than
// two. A rectangle costs its pixels and kRectCost more, the whole picture its
// pixels alone: the plan takes the cheapest of the rectangles, their bounding
// rectangle and the whole.
#include "platform/window_present.h"

#include <algorithm>
#include <cstring>

namespace pc::window {

namespace {

constexpr int kW = kPictureWidth;
constexpr int kH = kPictureHeight;

bool empty(const PictureRect& r) { return r.x1 < r.x0; }

PictureRect unite(const PictureRect& a, const PictureRect& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Whether drawing a and b as one rectangle costs no more than drawing them apart.
bool cheaperJoined(const PictureRect& a, const PictureRect& b) {
  return unite(a, b).area() <= a.area() + b.area() + Presenter::kRectCost;
}

int costOf(const std::vector<PictureRect>& rects) {
  int cost = 0;
  for (const PictureRect& r : rects) cost += r.area() + Presenter::kRectCost;
  return cost;
}

}  // namespace

bool Presenter::plan(const uint8_t* picture, const uint32_t* colours) {
  rects_.clear();
  whole_ = !valid_;
  if (whole_) return true;
  bool hit[256];
  int changedColours = 0;
  for (int i = 0; i < 256; ++i) {
    hit[i] = colours[i] != shownColours_[i];
    changedColours += hit[i];
  }
  // A colour table changed throughout (a fade) changes every pixel.
  if (changedColours == 256) {
    whole_ = true;
    return true;
  }
  findChangedTiles(picture, hit, changedColours > 0);
  mergeTiles();
  if (rects_.empty()) return false;
  PictureRect bounds = rects_.front();
  for (const PictureRect& r : rects_) bounds = unite(bounds, r);
  if (rects_.size() > kMaxRects || bounds.area() + kRectCost <= costOf(rects_)) rects_ = {bounds};
  if (costOf(rects_) >= kW * kH) {
    rects_.clear();
    whole_ = true;
  }
  return true;
}

void Presenter::findChangedTiles(const uint8_t* picture, const bool* hit, bool anyColour) {
  for (auto& row : tiles_)
    for (PictureRect& t : row) t = {kW, kH, -1, -1};
  for (int y = 0; y < kH; ++y) {
    const uint8_t* a = picture + y * kW;
    const uint8_t* b = shown_.data() + y * kW;
    if (!anyColour && std::memcmp(a, b, kW) == 0) continue;
    PictureRect* row = tiles_[y / kTileHeight];
    for (int tx = 0; tx < kTilesAcross; ++tx) {
      const int x = tx * kTileWidth;
      if (!anyColour && std::memcmp(a + x, b + x, kTileWidth) == 0) continue;
      int first = -1, last = -1;
      for (int i = 0; i < kTileWidth; ++i) {
        if (a[x + i] != b[x + i] || hit[a[x + i]]) {
          if (first < 0) first = i;
          last = i;
        }
      }
      if (first < 0) continue;
      PictureRect& t = row[tx];
      t.x0 = std::min(t.x0, x + first);
      t.x1 = std::max(t.x1, x + last);
      t.y0 = std::min(t.y0, y);
      t.y1 = y;
    }
  }
}

void Presenter::mergeTiles() {
  for (int ty = 0; ty < kTilesDown; ++ty) {
    for (int tx = 0; tx < kTilesAcross;) {
      if (empty(tiles_[ty][tx])) {
        ++tx;
        continue;
      }
      // A run of differing tiles in the row, as one rectangle.
      PictureRect run = tiles_[ty][tx++];
      while (tx < kTilesAcross && !empty(tiles_[ty][tx])) run = unite(run, tiles_[ty][tx++]);
      // Joined to a rectangle that reaches the row above, where that is cheaper.
      bool joined = false;
      for (PictureRect& r : rects_) {
        if (r.y1 >= (ty - 1) * kTileHeight && cheaperJoined(r, run)) {
          r = unite(r, run);
          joined = true;
          break;
        }
      }
      if (!joined) rects_.push_back(run);
      if (rects_.size() > 2 * kMaxRects) {
        // Scattered changes: their bounding rectangle.
        PictureRect bounds = rects_.front();
        for (const auto& row : tiles_)
          for (const PictureRect& t : row)
            if (!empty(t)) bounds = unite(bounds, t);
        rects_ = {bounds};
        return;
      }
    }
  }
  // Rectangles that have grown into or beside each other.
  for (bool again = true; again;) {
    again = false;
    for (size_t i = 0; i < rects_.size() && !again; ++i) {
      for (size_t j = i + 1; j < rects_.size() && !again; ++j) {
        if (cheaperJoined(rects_[i], rects_[j])) {
          rects_[i] = unite(rects_[i], rects_[j]);
          rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
          again = true;
        }
      }
    }
  }
}

void Presenter::draw(const uint8_t* picture, const uint32_t* colours, Scaler& scaler, uint32_t* out,
                     size_t pitch) {
  drawn_.clear();
  if (whole_) {
    drawn_.push_back(scaler.draw(picture, colours, out, pitch, 0, 0, kW - 1, kH - 1));
  } else {
    for (const PictureRect& r : rects_) {
      const ScaledRect s = scaler.draw(picture, colours, out, pitch, r.x0, r.y0, r.x1, r.y1);
      if (s.w > 0 && s.h > 0) drawn_.push_back(s);
    }
  }
  std::memcpy(shown_.data(), picture, shown_.size());
  std::memcpy(shownColours_, colours, sizeof shownColours_);
  valid_ = true;
}

}  // namespace pc::window
