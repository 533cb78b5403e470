// Review pictures of levels, worlds and picture files.
#include "tools/wormdata/render.h"

#include <vector>

#include "tools/wormdata/canvas.h"
#include "tools/wormdata/levelsource.h"
#include "tools/wormdata/pngout.h"
#include "tools/wormdata/sourcetext.h"

namespace wormdata {

namespace {

bool loadPictureFile(const std::string& path, Canvas& canvas, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!readFileBytes(path, bytes)) {
    error = path + ": cannot open the picture";
    return false;
  }
  if (bytes.size() < kPictureFileBytes) {
    error = path + ": shorter than 64001 bytes";
    return false;
  }
  canvas.pixels.assign(bytes.begin(), bytes.begin() + kScreenWidth * kScreenHeight);
  return true;
}

bool loadPaletteFile(const std::string& path, std::vector<uint8_t>& palette, std::string& error) {
  if (!readFileBytes(path, palette) || palette.size() < 768) {
    error = path + ": not a palette file";
    return false;
  }
  palette.resize(768);
  return true;
}

IndexedImage imageOf(const Canvas& canvas) {
  return {kScreenWidth, kScreenHeight, canvas.pixels};
}

// A fixed generator, so that a review picture is the same on every run.
struct Dice {
  uint32_t state = 12345;
  int roll(int bound) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<uint32_t>(bound));
  }
};

void drawTile(int tile, int blockShift, int x, int y, const Canvas& source, Canvas& target,
              bool over) {
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      const uint8_t p = source.get(5 * (tile % 64) + i, j);
      if (p != 0) target.set(x + i, y + j, static_cast<uint8_t>(p + 16 * blockShift));
      else if (over) target.set(x + i, y + j, source.get(x + i, y + j));
    }
}

uint8_t minimapColour(int tile, const Canvas& source) {
  const uint8_t centre = source.get(5 * tile + 2, 2);
  if (centre != 0) return centre;
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 5; ++i)
      if (source.get(5 * tile + i, j) != 0) return source.get(5 * tile + i, j);
  return 0;
}

void drawBackground(uint8_t flags, Canvas& buffer) {
  const bool choice = flags & (1u << bgChoice);
  const bool picture = flags & (1u << bgPicture);
  const int base = choice ? 180 : 160, other = choice ? 160 : 180;
  for (int x = 5; x <= 254; ++x)
    for (int y = 5; y <= 194; ++y) {
      const int u = 300 + (x + 2) % 20, v = (y + 2) % 20;
      const uint8_t p = buffer.get(x, y);
      if (!picture || p == 0) buffer.set(x, y, buffer.get(u, base + v));
      else if (p == 1) buffer.set(x, y, buffer.get(u, other + v));
    }
}

void drawNumber5(int x, int y, unsigned value, const Canvas& source, uint8_t offset,
                 Canvas& display) {
  unsigned power = 1;
  for (int i = 0; i < 5; ++i, power *= 10) {
    const int d = static_cast<int>((value / power) % 10);
    for (int sx = 309; sx <= 318; ++sx)
      for (int sy = 144 - 12 * d; sy <= 155 - 12 * d; ++sy) {
        const uint8_t p = source.get(sx, sy);
        display.set(x + 40 - 10 * i + sx - 309, y + sy - (144 - 12 * d),
                    p == 0 ? 0 : static_cast<uint8_t>(p + offset));
      }
  }
}

void copyBlock(int dx, int dy, int sx1, int sy1, int sx2, int sy2, const Canvas& source,
               Canvas& display) {
  for (int x = sx1; x <= sx2; ++x)
    for (int y = sy1; y <= sy2; ++y) display.set(dx + x - sx1, dy + y - sy1, source.get(x, y));
}

}  // namespace

bool renderLevel(const std::string& levelPath, const std::string& dataDir,
                 const std::string& outPng, int scale, std::string& error) {
  std::vector<uint8_t> bytes;
  Level level;
  if (!readFileBytes(levelPath, bytes) || !decodeLevel(bytes, level)) {
    error = levelPath + ": not a level file";
    return false;
  }
  const std::string dir = dataDir.empty() || dataDir.back() == '/' ? dataDir : dataDir + "/";
  const LevelHeader& h = level.header;
  Canvas display, back;
  // The screen holds the frame picture when there is one; otherwise black.
  std::string ignored;
  loadPictureFile(dir + "temp.tmp", display, ignored);
  if (!loadPictureFile(dir + "zor1." + std::to_string(h.world), back, error)) return false;
  const bool shift = h.flags & (1u << paletteShift), choice = h.flags & (1u << paletteChoice);
  const char* paletteName = shift ? (choice ? "zorpfx.pal" : "zorpfx1.pal")
                                  : (choice ? "zorpal1.pal" : "zorpal.pal");
  std::vector<uint8_t> palette;
  if (!loadPaletteFile(dir + paletteName, palette, error)) return false;
  if (h.flags & (1u << invertedPalette))
    for (uint8_t& c : palette) c = static_cast<uint8_t>(63 - c);

  Dice dice;
  drawBackground(h.flags, back);
  for (int x = 1; x <= kGridWidth; ++x)
    for (int y = 1; y <= kGridHeight; ++y) {
      const uint8_t c = level.grid.at(x, y);
      if (c > 2) {
        drawTile(c, c == 22 ? dice.roll(15) : 0, 5 * x, 5 * y, back, back, false);
      }
    }
  for (int x = 5; x <= 254; ++x)
    for (int y = 5; y <= 194; ++y) {
      if (back.get(x, y) == 249) back.set(x, y, static_cast<uint8_t>(249 + dice.roll(4)));
      else if (back.get(x, y) == 253) back.set(x, y, static_cast<uint8_t>(253 + dice.roll(3)));
    }
  copyBlock(5, 5, 5, 5, 254, 194, back, display);
  // The head looks right, the minimap shows every cell in its colour.
  drawTile(59, 0, 5 * h.startX, 5 * h.startY, back, display, true);
  for (int x = 1; x <= kGridWidth; ++x)
    for (int y = 1; y <= kGridHeight; ++y) {
      const uint8_t c = level.grid.at(x, y);
      if (c == 1 || c == 2) drawTile(c, 0, 5 * x, 5 * y, back, display, false);
      display.set(261 + x, 154 + y, c >= 1 ? minimapColour(c, back) : back.get(5 * x, 5 * y));
    }
  // The time panel: the remaining time with its captions, or the closed curtains.
  const unsigned limit = 256u * back.get(317, 159) + back.get(318, 159);
  if (h.flags & (1u << timeLeft)) {
    for (int x = 262; x <= 313; ++x)
      for (int y = 22; y <= 70; ++y) display.set(x, y, 0);
    std::vector<uint8_t> font;
    if (readFileBytes(dir + "temp.gly", font)) {
      font.resize(font.size() / 8 * 8);
      const struct { const char* word; int y, spacing; } captions[] = {{"time", 28, 3},
                                                                        {"left", 42, 2}};
      for (const auto& c : captions) {
        const int x = (262 + 313 - measureFontText(font, c.word, c.spacing, 1)) / 2;
        const int w = drawFontText(display, font, c.word, x, c.y, c.spacing, 1, 1, 43);
        spreadGlow(display, x - 3, c.y, x + w, c.y + 12, 255);
      }
    }
    drawNumber5(263, 58, limit, back, 0, display);
  } else {
    for (int x = 262; x <= 313; ++x)
      for (int y = 22; y <= 70; ++y) display.set(x, y, 166);
  }
  drawNumber5(263, 92, 0, back, back.get(319, 159), display);
  const int needed = h.pointNeeded;
  copyBlock(274, 123, 308, 144 - 12 * ((needed / 10) % 10), 319, 155 - 12 * ((needed / 10) % 10),
            back, display);
  copyBlock(286, 123, 308, 144 - 12 * (needed % 10), 319, 155 - 12 * (needed % 10), back, display);
  return writeIndexedPng(outPng, imageOf(display), palette, scale, error);
}

bool renderWorld(const std::string& worldPath, const std::string& palettePath,
                 const std::string& outPng, int scale, std::string& error) {
  Canvas world;
  std::vector<uint8_t> palette;
  if (!loadPictureFile(worldPath, world, error)) return false;
  if (!loadPaletteFile(palettePath, palette, error)) return false;
  // Tiles 8 times enlarged, 16 to a row; below them the two textures tiled 3 x 3
  // at 3 times, the digit strip at 2 times and the field area as it stands.
  IndexedImage image;
  image.width = 16 * 42;
  image.height = 4 * 42 + 8 + 240;
  image.pixels.assign(static_cast<size_t>(image.width * image.height), 228);
  auto put = [&](int x, int y, uint8_t v) {
    if (x >= 0 && x < image.width && y >= 0 && y < image.height)
      image.pixels[static_cast<size_t>(y * image.width + x)] = v;
  };
  for (int t = 0; t < 64; ++t) {
    const int ox = (t % 16) * 42 + 1, oy = (t / 16) * 42 + 1;
    for (int i = 0; i < 40; ++i)
      for (int j = 0; j < 40; ++j) put(ox + i, oy + j, world.get(5 * t + i / 8, j / 8));
  }
  const int top = 4 * 42 + 8;
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 180; ++i)
      for (int j = 0; j < 180; ++j)
        put(k * 188 + i, top + j, world.get(300 + (i / 3) % 20, 160 + 20 * k + (j / 3) % 20));
  for (int i = 0; i < 24; ++i)
    for (int j = 0; j < 240; ++j) put(376 + i, top + j, world.get(308 + i / 2, 36 + j / 2));
  for (int x = 5; x <= 254; ++x)
    for (int y = 5; y <= 194; ++y) put(408 + x - 5, top + y - 5, world.get(x, y));
  return writeIndexedPng(outPng, image, palette, scale, error);
}

bool renderPicture(const std::string& picturePath, const std::string& palettePath,
                   const std::string& outPng, int scale, std::string& error) {
  Canvas picture;
  std::vector<uint8_t> palette;
  if (!loadPictureFile(picturePath, picture, error)) return false;
  if (!loadPaletteFile(palettePath, palette, error)) return false;
  return writeIndexedPng(outPng, imageOf(picture), palette, scale, error);
}

}  // namespace wormdata
