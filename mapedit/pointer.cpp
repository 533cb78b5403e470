// The crosshair: arms at distance 2 and 3 from the hot spot in the four
// directions, so the hot spot and its eight neighbours stay visible.
#include "mapedit/pointer.h"

#include <array>
#include <cstddef>

#include "gfxcore/screen.h"

namespace {

// Indexed 7 * (dx + 3) + (dy + 3).
constexpr std::array<uint8_t, 49> kPointerMask = {
    0, 0, 0, 1, 0, 0, 0,  // dx -3
    0, 0, 0, 1, 0, 0, 0,  // dx -2
    0, 0, 0, 0, 0, 0, 0,  // dx -1
    1, 1, 0, 0, 0, 1, 1,  // dx 0
    0, 0, 0, 0, 0, 0, 0,  // dx +1
    0, 0, 0, 1, 0, 0, 0,  // dx +2
    0, 0, 0, 1, 0, 0, 0,  // dx +3
};

// One pointer, one save area for the whole program.
std::array<uint8_t, 49> pointerSaveUnder{};

bool onScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

template <typename Fn>
void forEachArmPixel(int16_t x, int16_t y, Fn fn) {
  for (int dx = -3; dx <= 3; ++dx) {
    for (int dy = -3; dy <= 3; ++dy) {
      const int i = 7 * (dx + 3) + (dy + 3);
      const int px = x + dx, py = y + dy;
      if (kPointerMask[static_cast<size_t>(i)] == 1 && onScreen(px, py))
        fn(static_cast<int16_t>(px), static_cast<int16_t>(py),
           pointerSaveUnder[static_cast<size_t>(i)]);
    }
  }
}

}  // namespace

void drawPointer(int16_t x, int16_t y, uint8_t colour) {
  forEachArmPixel(x, y, [colour](int16_t px, int16_t py, uint8_t& saved) {
    saved = getPixel(px, py, display);
    putPixel(px, py, colour, display);
  });
}

void erasePointer(int16_t x, int16_t y) {
  forEachArmPixel(x, y,
                  [](int16_t px, int16_t py, uint8_t& saved) { putPixel(px, py, saved, display); });
}
