// Review pictures of levels, worlds and picture files. A level is composed with
// the play library's own drawing (background, tiles, minimap colours, numbers) and
// the programs' text drawer, on the display memory, as the play screen shows it
// after the set-up.
#include "tools/wormdata/render.h"

#include <algorithm>
#include <vector>

#include "gfxcore/font.h"
#include "gfxcore/primitives.h"
#include "gfxcore/screen.h"
#include "play/cellcodes.h"
#include "play/playfield.h"
#include "play/playpanel.h"
#include "play/playstate.h"
#include "play/worldpicture.h"
#include "tools/wormdata/canvas.h"
#include "tools/wormdata/levelsource.h"
#include "tools/wormdata/pngout.h"
#include "tools/wormdata/sourcetext.h"
#include "tools/wormdata/toolrandom.h"

namespace wormdata {

namespace {

// Copies a full screen of pixels, so the image no longer depends on the display memory or canvas
// it came from.
IndexedImage imageOf(const uint8_t* pixels) {
  return {kScreenWidth, kScreenHeight, std::vector<uint8_t>(pixels, pixels + kScreenBytes)};
}

// One pixel a cell. Cells count from 1, so cell 1 1 lands one pixel right of and below the origin.
void setMinimap(int x, int y, uint8_t colour) {
  putPixel(static_cast<int16_t>(kMinimapOrigin.x + x), static_cast<int16_t>(kMinimapOrigin.y + y),
           colour, display);
}

// Cuts one digit out of the vertical strip in source, which must be a world picture; the corners
// are inclusive, hence the - 1.
void drawCounterDigit(PicturePoint place, int digit, BufferRef source) {
  const int16_t top = digitTop(digit);
  blitAdd(place.x, place.y, kDigitStripLeft, top, kDigitStripRight,
          static_cast<int16_t>(top + kDigitHeight - 1), 0, source, display);
}

}  // namespace

// The canvas is assigned only once the whole picture has been read, so a failed load leaves it as
// it was; renderLevel relies on this for its optional frame.
bool loadPictureFile(const std::string& path, Canvas& canvas, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!readFileBytes(path, kPictureFileBytes, bytes, error)) return false;
  if (bytes.size() < kPictureFileBytes) {
    error = path + ": shorter than 64001 bytes";
    return false;
  }
  canvas.assign(bytes);
  return true;
}

// Reads straight into the caller's vector, so its contents are not to be used after a failure.
bool loadPaletteFile(const std::string& path, std::vector<uint8_t>& palette, std::string& error) {
  if (!readFileBytes(path, 768, palette, error)) return false;
  if (palette.size() < 768) {
    error = path + ": not a palette file";
    return false;
  }
  return true;
}

// Works in layers: obstacles go into the world picture in memory, its field area is copied to the
// display, and the head, fruit, minimap and panels are drawn there on top. A missing world picture
// or palette ends the drawing with an error, while a missing frame or font only leaves its part
// out.
bool renderLevel(const std::string& levelPath, const std::string& dataDir,
                 const std::string& outPng, int scale, std::string& error) {
  std::vector<uint8_t> bytes;
  Level level;
  if (!readFileBytes(levelPath, static_cast<size_t>(kLevelFileBytes), bytes, error)) return false;
  if (!decodeLevel(bytes, level)) {
    error = levelPath + ": not a level file";
    return false;
  }
  const std::string dir = dataDir.empty() || dataDir.back() == '/' ? dataDir : dataDir + "/";
  const LevelHeader& h = level.header;
  // The screen holds the frame picture when there is one; otherwise black.
  Canvas frame, world;
  std::string ignored;
  loadPictureFile(dir + "temp.tmp", frame, ignored);
  std::copy(frame.pixels.begin(), frame.pixels.end(), display);
  if (!loadPictureFile(dir + "zor1." + std::to_string(h.world), world, error)) return false;
  // The 1 in the name goes with choice set for the plain palettes but with choice clear for the
  // shifting ones, so the two pairs do not follow one rule.
  const bool shift = h.flags & (1u << PaletteShift), choice = h.flags & (1u << PaletteChoice);
  const char* paletteName =
      shift ? (choice ? "zorpfx.pal" : "zorpfx1.pal") : (choice ? "zorpal1.pal" : "zorpal.pal");
  std::vector<uint8_t> palette;
  if (!loadPaletteFile(dir + paletteName, palette, error)) return false;
  // Components must be within 0..63 here: 48 becomes 15, but 64 would wrap round to 255.
  if (h.flags & (1u << InvertedPalette))
    for (uint8_t& c : palette) c = static_cast<uint8_t>(63 - c);

  // The field's background with its obstacles, fire and water scattered, as the
  // set-up prepares it; a generator of the tool's own picks the colour blocks.
  const BufferRef back = world.buffer();
  // The seed is fixed so that a level gives the same picture at each run. Blocks, fire and water
  // share the one sequence, so an added roll changes what follows it.
  ToolRandom dice{12345};
  drawBackground(h.flags, back);
  for (int x = 1; x <= kGridWidth; ++x)
    for (int y = 1; y <= kGridHeight; ++y) {
      const uint8_t c = level.grid.at(x, y);
      if (isObstacleCode(c)) {
        const int block = c == kCodeColourBlock ? dice.roll(kColourBlocks) : 0;
        drawTile(c, static_cast<uint8_t>(block), cellLeft(x), cellTop(y), back, back);
      }
    }
  // Runs after the tiles so that fire and water pixels drawn by obstacles are scattered too. Each
  // pixel is read once, so a new fire shade is not taken for water.
  for (int16_t x = kFieldArea.x1; x <= kFieldArea.x2; ++x)
    for (int16_t y = kFieldArea.y1; y <= kFieldArea.y2; ++y) {
      const uint8_t p = getPixel(x, y, back);
      if (p == kFireColour) {
        putPixel(x, y, static_cast<uint8_t>(kFireColour + dice.roll(kFireColours)), back);
      } else if (p == kWaterColour) {
        putPixel(x, y, static_cast<uint8_t>(kWaterColour + dice.roll(kWaterColours)), back);
      }
    }
  // The field has the same place in the world picture and on the screen, so one rectangle serves
  // as source and target. What is drawn after this goes to the display alone and leaves the
  // background in back intact.
  blitAdd(kFieldArea.x1, kFieldArea.y1, kFieldArea.x1, kFieldArea.y1, kFieldArea.x2, kFieldArea.y2,
          0, back, display);
  // The head looks right, the minimap shows every cell in its colour.
  if (cellOnScreen(h.startX, h.startY))
    drawTileOver(headTile(kRight), 0, cellLeft(h.startX), cellTop(h.startY), back, display);
  for (int x = 1; x <= kGridWidth; ++x)
    for (int y = 1; y <= kGridHeight; ++y) {
      const uint8_t c = level.grid.at(x, y);
      if (isFruitCode(c)) drawTile(c, 0, cellLeft(x), cellTop(y), back, display);
      // An empty cell takes the background's colour at its top left pixel, read from back because
      // the display already shows the head on the start cell.
      setMinimap(x, y, c >= 1 ? minimapColour(c, back) : getPixel(cellLeft(x), cellTop(y), back));
    }
  // The time panel: the remaining time with its captions, or the closed curtains.
  const PictureRect& panel = kTimePanel;
  if (h.flags & (1u << TimeLeft)) {
    fillRect(panel.x1, panel.y1, panel.x2, panel.y2, 0, display);
    std::vector<uint8_t> fontFile;
    std::string noFont;
    // Without the font the captions are left out, but the time below is still drawn.
    if (readFileBytes(dir + "temp.gly", kMaxFontBytes, fontFile, noFont)) {
      PlacedFont font = placeFont(fontFile);
      for (const PanelCaption& caption : kTimeCaptions)
        drawTextCentredGlow(caption.text, font.x, font.y, panel.x1, panel.x2, caption.y,
                            caption.spacing, 1, 1, kPanelTextColour, font.strip.buffer(), display);
    }
    drawNumber5(kTimeNumber.x, kTimeNumber.y, worldTimeLimit(back), back, 0);
  } else {
    fillRect(panel.x1, panel.y1, panel.x2, panel.y2, kCurtainColour, display);
  }
  drawNumber5(kScoreNumber.x, kScoreNumber.y, 0, back, worldScoreOffset(back));
  // The tens are reduced modulo 10 as well, so each call gets a single digit: 37 gives 3 and 7,
  // 120 gives 2 and 0.
  const int needed = h.pointNeeded;
  drawCounterDigit(kCounterTens, (needed / 10) % 10, back);
  drawCounterDigit(kCounterUnits, needed % 10, back);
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
  // A tile takes 42 pixels: 5 x 5 enlarged to 40, with a pixel of margin on each side. The sheet
  // is thus 672 x 416, and colour 228 stays visible in the gaps.
  image.width = 16 * 42;
  image.height = 4 * 42 + 8 + 240;
  image.pixels.assign(static_cast<size_t>(image.width * image.height), 228);
  auto put = [&](int x, int y, uint8_t v) {
    if (x >= 0 && x < image.width && y >= 0 && y < image.height)
      image.pixels[static_cast<size_t>(y * image.width + x)] = v;
  };
  for (int t = 0; t < 64; ++t) {
    // Tile 17 is in column 1 of row 1, so its corner is at 43 43.
    const int ox = (t % 16) * 42 + 1, oy = (t / 16) * 42 + 1;
    for (int i = 0; i < 40; ++i)
      for (int j = 0; j < 40; ++j)
        put(ox + i, oy + j, world.get(tileRect(static_cast<uint8_t>(t)).x1 + i / 8, j / 8));
  }
  // The lower parts start below the four tile rows and a gap of 8. The textures are 180 wide and
  // 188 apart; the second lies directly under the first in the world picture, and the modulo
  // repeats each.
  const int top = 4 * 42 + 8;
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 180; ++i)
      for (int j = 0; j < 180; ++j)
        put(k * 188 + i, top + j,
            world.get(kTextureLeft + (i / 3) % kTextureSize,
                      kTextureATop + kTextureSize * k + (j / 3) % kTextureSize));
  // The strip is read from the top of digit 9 downwards, 12 x 120 pixels doubled to 24 x 240.
  for (int i = 0; i < 24; ++i)
    for (int j = 0; j < 240; ++j)
      put(376 + i, top + j, world.get(kDigitStripLeft + i / 2, digitTop(9) + j / 2));
  // Column 408 is the strip's 376 + 24 and a gap of 8; put drops whatever would pass the sheet's
  // edge.
  for (int x = kFieldArea.x1; x <= kFieldArea.x2; ++x)
    for (int y = kFieldArea.y1; y <= kFieldArea.y2; ++y)
      put(408 + x - kFieldArea.x1, top + y - kFieldArea.y1, world.get(x, y));
  return writeIndexedPng(outPng, image, palette, scale, error);
}

bool renderPicture(const std::string& picturePath, const std::string& palettePath,
                   const std::string& outPng, int scale, std::string& error) {
  Canvas picture;
  std::vector<uint8_t> palette;
  if (!loadPictureFile(picturePath, picture, error)) return false;
  if (!loadPaletteFile(palettePath, palette, error)) return false;
  return writeIndexedPng(outPng, imageOf(picture.pixels.data()), palette, scale, error);
}

}  // namespace wormdata
