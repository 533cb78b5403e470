// Drawing the playfield from the world picture: the textured background, the 5 x 5
// tiles of the tile sheet, five-digit numbers from the digit strip, the colour a
// tile has on the minimap, and the dotted rings that mark the start cell.
#include "play/playfield.h"

#include "gfxcore/primitives.h"
#include "gfxcore/realmath.h"
#include "play/levelfile.h"
#include "play/playpanel.h"
#include "play/worldpicture.h"

namespace {

// The texture pixel that lies under field pixel (x, y): the textures repeat over
// the field from (-2, -2), so that a cell's block starts three pixels into them.
uint8_t texturePixel(int16_t x, int16_t y, int16_t top, BufferRef buffer) {
  return getPixel(static_cast<int16_t>(kTextureLeft + (x + 2) % kTextureSize),
                  static_cast<int16_t>(top + (y + 2) % kTextureSize), buffer);
}

void drawTileWith(uint8_t tile, uint8_t colourBlock, int16_t x, int16_t y, BufferRef source,
                  BufferRef target, bool over) {
  const PictureRect sheet = tileRect(tile);
  const int16_t sheetX = sheet.x1;
  const int16_t sheetY = sheet.y1;
  const uint8_t add = static_cast<uint8_t>(16 * colourBlock);
  for (int16_t i = 0; i < kTileSize; ++i) {
    for (int16_t j = 0; j < kTileSize; ++j) {
      const int16_t tx = static_cast<int16_t>(x + i);
      const int16_t ty = static_cast<int16_t>(y + j);
      const uint8_t p =
          getPixel(static_cast<int16_t>(sheetX + i), static_cast<int16_t>(sheetY + j), source);
      if (p != 0) {
        putPixel(tx, ty, static_cast<uint8_t>(p + add), target);
      } else if (over) {
        putPixel(tx, ty, getPixel(tx, ty, source), target);
      }
    }
  }
}

// Walks the points of a ring: t from 0 in steps of 5 / r up to and including 6.4,
// each point kept only inside the field (without its last row).
template <typename Visit>
void visitRing(int16_t cx, int16_t cy, int16_t radius, Visit visit) {
  // A radius of 0 or less has no step along the circle: only the point at t = 0.
  const double step = radius > 0 ? 5.0 / radius : 0.0;
  double t = 0.0;
  do {
    const int16_t px = static_cast<int16_t>(cx + nearest(radius * cosine(t)));
    const int16_t py = static_cast<int16_t>(cy + nearest(radius * sine(t)));
    if (px >= kFieldArea.x1 && px <= kFieldArea.x2 && py >= kFieldArea.y1 && py <= kRingBottom) {
      visit(px, py);
    }
    t += step;
  } while (step > 0.0 && t <= 6.4 + 1e-9);
}

}  // namespace

void drawBackground(uint8_t flags, BufferRef buffer) {
  const bool choiceB = testBit(flags, BgChoice);
  const int16_t base = choiceB ? kTextureBTop : kTextureATop;
  const int16_t otherBase = choiceB ? kTextureATop : kTextureBTop;
  const bool picture = testBit(flags, BgPicture);
  for (int16_t x = kFieldArea.x1; x <= kFieldArea.x2; ++x) {
    for (int16_t y = kFieldArea.y1; y <= kFieldArea.y2; ++y) {
      if (!picture) {
        putPixel(x, y, texturePixel(x, y, base, buffer), buffer);
        continue;
      }
      const uint8_t p = getPixel(x, y, buffer);
      if (p == 0) {
        putPixel(x, y, texturePixel(x, y, base, buffer), buffer);
      } else if (p == 1) {
        putPixel(x, y, texturePixel(x, y, otherBase, buffer), buffer);
      }
    }
  }
}

void drawTile(uint8_t tile, uint8_t colourBlock, int16_t x, int16_t y, BufferRef source,
              BufferRef target) {
  drawTileWith(tile, colourBlock, x, y, source, target, false);
}

void drawTileOver(uint8_t tile, uint8_t colourBlock, int16_t x, int16_t y, BufferRef source,
                  BufferRef target) {
  drawTileWith(tile, colourBlock, x, y, source, target, true);
}

void drawNumber5(int16_t x, int16_t y, uint16_t value, BufferRef source, uint8_t colourOffset) {
  uint16_t rest = value;
  for (int16_t i = 0; i < 5; ++i) {
    const int d = rest % 10;
    rest = static_cast<uint16_t>(rest / 10);
    blitMasked(static_cast<int16_t>(x + kNumberDigitWidth * (4 - i)), y, kNumberDigitLeft,
               digitTop(d), kNumberDigitRight, static_cast<int16_t>(digitTop(d) + kDigitHeight - 1),
               colourOffset, source, display);
  }
}

void setMinimap(int x, int y, uint8_t colour) {
  const PicturePoint p = minimapPixel(x, y);
  putPixel(p.x, p.y, colour, display);
}

uint8_t minimapColour(uint8_t tile, BufferRef source) {
  const int16_t left = static_cast<int16_t>(kTileSize * tile);
  const uint8_t centre = getPixel(static_cast<int16_t>(left + 2), 2, source);
  if (centre != 0) return centre;
  for (int16_t j = 0; j < kTileSize; ++j) {
    for (int16_t i = 0; i < kTileSize; ++i) {
      const uint8_t p = getPixel(static_cast<int16_t>(left + i), j, source);
      if (p != 0) return p;
    }
  }
  return 0;
}

void drawTargetRing(int16_t x, int16_t y, int16_t radius, uint8_t colour) {
  visitRing(x, y, radius, [colour](int16_t px, int16_t py) { putPixel(px, py, colour, display); });
}

void eraseTargetRing(int16_t x, int16_t y, int16_t radius, BufferRef source) {
  visitRing(x, y, radius, [source](int16_t px, int16_t py) {
    putPixel(px, py, getPixel(px, py, source), display);
  });
}
