// The font's review sheet: each cell is one screen's way of drawing text (its
// pen, spacing, colours, filters, background and palette), drawn with the
// programs' own text and filter functions, showing every glyph and the texts
// that screen writes. The cells lie side by side in one PNG.
#include "tools/wormdata/fontsheet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "frontend/patterns.h"
#include "gfxcore/font.h"
#include "gfxcore/picture.h"
#include "gfxcore/primitives.h"
#include "gfxcore/screen.h"
#include "platform/vga.h"
#include "tools/wormdata/canvas.h"
#include "tools/wormdata/pngout.h"
#include "tools/wormdata/sourcetext.h"

namespace wormdata {

namespace {

int16_t i16(int v) { return static_cast<int16_t>(v); }

// A screen-sized buffer: the text functions address pixels by 16-bit offsets.
using Screen = std::vector<uint8_t>;
Screen blankScreen(uint8_t colour) { return Screen(65536, colour); }

struct Cell {
  std::string title;
  Screen pixels;
  Palette palette;
};

// Every glyph the texts use, in three lines.
const char* const kGlyphLines[] = {"abcdefghijklm", "nopqrstuvwxyz", "0123456789 %&'("};

// The font strip lies at (0, 0) of a buffer of its own, so no drawing covers it.
struct Font {
  Screen strip = blankScreen(0);
  BufferRef ref() { return strip.data(); }
};

void centred(Font& font, const std::string& text, int16_t left, int16_t right, int16_t y,
             int16_t spacing, int16_t sx, int16_t sy, uint8_t colour, Screen& s) {
  drawTextCentred(text, 0, 0, left, right, y, spacing, sx, sy, colour, font.ref(), s.data());
}

// Help and about: 2 x 2 ink at spacing 5 in colour 31, the halo over the whole
// screen, then the pattern on what stayed dark.
Cell helpCell(Font& font, const Palette& wave, bool about) {
  Screen s = blankScreen(0);
  std::vector<std::string> lines(std::begin(kGlyphLines), std::end(kGlyphLines));
  if (about) {
    for (const char* t : {"made by the zorvik project", "in the year 2000.",
                          "you can shre this game.", "contcat me by email:", "zorvik%example.com",
                          "worm%example.org", "at zorvik%example.com", "or worm%example.org"})
      lines.emplace_back(t);
  } else {
    for (const char* t :
         {"keys", "arows&move the worm.", "space&in some levels", "enter&skip level",
          "for 350 points.", "esc&exit the game.", "must use debug then save.",
          "enter zrvdata dirctory", "by incrising the delay", "in the 80s it could"})
      lines.emplace_back(t);
  }
  int16_t y = 4;
  if (about) {
    drawTextScaled("'", 0, 0, 98, 2, 5, 2, 2, 37, font.ref(), s.data());
    drawTextScaled("software", 0, 0, 120, 10, 5, 1, 1, 37, font.ref(), s.data());
    y = 26;
  }
  for (const std::string& line : lines) {
    centred(font, line, 0, 319, y, 5, 1, 1, 31, s);
    y = i16(y + (about ? 15 : 14));
  }
  if (!about) drawTextScaled("page1", 0, 0, 250, 186, 5, 1, 1, 31, font.ref(), s.data());
  spreadFilter(0, 0, 319, 199, 255, s.data());
  for (int x = 0; x <= 319; ++x)
    for (int yy = 0; yy <= 199; ++yy) {
      if (getPixel(i16(x), i16(yy), s.data()) >= 4) continue;
      if (about)
        addSaturated(i16(x), i16(yy),
                     static_cast<uint8_t>(backgroundPattern(5, i16(x - 160), i16(yy - 100)) + 60),
                     s.data(), s.data());
      else
        putPixel(i16(x), i16(yy),
                 static_cast<uint8_t>(backgroundPattern(2, i16(x - 160), i16(yy - 100)) + 120),
                 s.data());
    }
  return {
      about ? "about: 2x2 at spacing 5, halo, pattern" : "help: 2x2 at spacing 5, halo, pattern", s,
      wave};
}

// The menu: 3 x 3 ink on a 2-pixel grid, drawn twice one row apart, smoothed
// twice, then the pattern added everywhere.
Cell menuCell(Font& font, const Palette& wave) {
  Screen s = blankScreen(1);
  const char* const lines[] = {"abcdefghijklm", "nopqrstuvwxyz", "0123456789%&'(",
                               "start game",    "options",       "help   about",
                               "exit"};
  centred(font, "zorvik the worm", 0, 319, 4, 4, 2, 2, 60, s);
  int16_t y = 28;
  for (const char* line : lines) {
    centred(font, line, 0, 319, y, 4, 2, 2, 65, s);
    centred(font, line, 0, 319, i16(y + 1), 4, 2, 2, 65, s);
    y = i16(y + 24);
  }
  smoothFilter(1, 1, 318, 198, 0, 255, s.data());
  smoothFilter(1, 1, 318, 198, 0, 255, s.data());
  for (int x = -160; x <= 159; ++x)
    for (int yy = -100; yy <= 99; ++yy)
      addSaturated(i16(x + 160), i16(yy + 100),
                   static_cast<uint8_t>(backgroundPattern(0, i16(x), i16(yy)) + 100), s.data(),
                   s.data());
  return {"menu: scale 2, twice, smoothed, pattern", s, wave};
}

// The options screen: colour 48 on black, the halo over the whole screen.
Cell optionsCell(Font& font, const Palette& wave) {
  Screen s = blankScreen(0);
  fillRect(2, 2, 319, 30, 10, s.data());
  centred(font, "options", 0, 319, 14, 12, 2, 1, 48, s);
  struct Line {
    const char* text;
    int16_t spacing;
  };
  const Line lines[] = {{kGlyphLines[0], 5},
                        {kGlyphLines[1], 5},
                        {kGlyphLines[2], 5},
                        {"level", 3},
                        {"delay", 3},
                        {"press enter to return", 5},
                        {"use the keys to select", 6},
                        {"level and speed", 4}};
  int16_t y = 36;
  for (const Line& l : lines) {
    drawTextScaled(l.text, 0, 0, 12, y, l.spacing, 1, 1, 48, font.ref(), s.data());
    y = i16(y + 15);
  }
  drawTextScaled("3d fx&disable", 0, 0, 12, 170, 6, 2, 2, 48, font.ref(), s.data());
  spreadFilter(0, 0, 319, 199, 255, s.data());
  return {"options: spacing 3 to 6, halo, black", s, wave};
}

// Typed text: the writers draw letter by letter with the bold pen, which
// advances as the bold drawer does at spacing 2; over the briefings' backdrop.
Cell typedCell(Font& font, const Palette& main, const Screen& frame) {
  Screen s = frame;
  struct Line {
    const char* text;
    uint8_t colour;
    int16_t left, right;
  };
  const Line lines[] = {{kGlyphLines[0], 120, 5, 250},
                        {kGlyphLines[1], 120, 5, 250},
                        {kGlyphLines[2], 120, 5, 250},
                        {"YOUR FIRST MISSION", 156, 0, 319},
                        {"IS TO GROW IN LENGTH", 172, 0, 319},
                        {"TO ACCOMPLISH THIS MISSION", 188, 0, 319},
                        {"EAT THE FRUITS THAT APPEAR", 204, 0, 319},
                        {"TRY TO PRESS SPACE IT WILL STOP", 220, 0, 319},
                        {"this is going to be LONG", 30, 5, 250},
                        {"collect the diamonds", 110, 5, 250},
                        {"BUBBLES KILL BEWARE", 220, 5, 250},
                        {"time is at the essence", 110, 5, 250},
                        {"WELCOME TO THE GREAT", 10, 5, 250}};
  int16_t y = 8;
  for (const Line& l : lines) {
    // The five-worm scene fills the whole screen: its lines cross the side panel.
    if (l.right == 319) fillRect(0, i16(y - 2), 319, i16(y + 10), 0, s.data());
    const int16_t width = measureTextBold(l.text, 0, 0, 2, font.ref());
    const int16_t x = i16((l.left + l.right) / 2 - width / 2);
    drawTextBold(l.text, 0, 0, x, y, 2, l.colour, font.ref(), s.data());
    y = i16(y + 14);
  }
  return {"typed: bold at spacing 2, briefing field", s, main};
}

// The ending's captions and the glowing captions of the briefings and the
// loading screen, on black.
Cell captionCell(Font& font, const Palette& main) {
  Screen s = blankScreen(0);
  centred(font, "well done", 0, 319, 4, 5, 3, 3, 48, s);
  centred(font, "yes this is the end", 0, 319, 34, 5, 1, 2, 48, s);
  drawTextCentredGlow("no it is not the end", 0, 0, 0, 319, 54, 5, 1, 2, 48, font.ref(), s.data());
  centred(font, "keep eating", 0, 319, 76, 5, 1, 1, 90, s);
  centred(font, "up up up", 0, 319, 90, 5, 1, 1, 100, s);
  drawTextCentredGlow("loading", 0, 0, 0, 319, 104, 4, 3, 2, 48, font.ref(), s.data());
  drawTextCentredGlow("well done", 0, 0, 0, 319, 128, 5, 3, 3, 48, font.ref(), s.data());
  centred(font, "you are probably the best", 0, 319, 162, 5, 1, 2, 48, s);
  centred(font, "abcdefghijklmnopqrstuvwxyz", 0, 319, 182, 3, 1, 1, 48, s);
  return {"captions: 3x3, 1x2, 3x2, glows, black", s, main};
}

// The play panel's glowing captions in their box, and the retry remarks over
// the field.
Cell playCell(Font& font, const Palette& main, const Screen& frame) {
  Screen s = frame;
  fillRect(262, 22, 313, 70, 0, s.data());
  drawTextCentredGlow("time", 0, 0, 262, 313, 28, 3, 1, 1, 43, font.ref(), s.data());
  drawTextCentredGlow("left", 0, 0, 262, 313, 42, 2, 1, 1, 43, font.ref(), s.data());
  // Each line in a black box one pixel larger all round than the glow's reach.
  int16_t y = 7;
  for (const char* line : kGlyphLines) {
    fillRect(5, y, 254, i16(y + 15), 0, s.data());
    drawTextCentredGlow(line, 0, 0, 5, 254, i16(y + 2), 3, 1, 1, 43, font.ref(), s.data());
    y = i16(y + 17);
  }
  for (const char* remark :
       {"worms have spelling mistakes", "ask me about dusk tangelo", "You can do it dorrel",
        "mass is a form of energy", "asta lvista", "Do not discourage", "space is discrete",
        kGlyphLines[0], kGlyphLines[1], kGlyphLines[2]}) {
    centred(font, remark, 5, 250, y, 3, 1, 1, 120, s);
    y = i16(y + 12);
  }
  return {"play: panel glows, remarks at spacing 3", s, main};
}

// The editor's labels: single-pixel ink at spacing 1 in their boxes, the bold
// labels and the status bar.
Cell editorCell(Font& font, const Palette& main) {
  Screen s = blankScreen(58);
  BufferRef f = font.ref();
  centred(font, "level editor", 2, 319, 4, 4, 2, 1, 60, s);
  centred(font, "level editor", 0, 319, 3, 4, 2, 1, 70, s);
  int16_t y = 18;
  for (const char* line : kGlyphLines) {
    drawTextPlain(line, 0, 0, 8, y, 1, 70, f, s.data());
    drawTextBold(line, 0, 0, 112, y, 3, 65, f, s.data());
    y = i16(y + 12);
  }
  const char* const tools[] = {"put", "del", "p&o", "d&o", "get", "start"};
  for (int r = 0; r < 6; ++r) {
    fillRect(258, i16(9 + 15 * r), 297, i16(20 + 15 * r), 62, s.data());
    drawTextCentredPlain(tools[r], 0, 0, 258, 296, i16(11 + 15 * r), 1, 70, f, s.data());
  }
  fillRect(258, 99, 297, 110, 62, s.data());
  drawTextCentredPlain("p&o", 0, 0, 258, 296, 101, 1, 70, f, s.data());
  fillRect(257, 116, 311, 127, 62, s.data());
  drawTextPlain("save", 0, 0, 269, 119, 1, 0, f, s.data());
  fillRect(257, 135, 311, 146, 62, s.data());
  drawTextPlain("load", 0, 0, 268, 138, 1, 0, f, s.data());
  y = 56;
  for (const char* label : {"point.number(", "start.posion(", "head edit", "edit level"}) {
    drawTextBold(label, 0, 0, 9, i16(y + 1), 3, 63, f, s.data());
    drawTextBold(label, 0, 0, 8, y, 3, 65, f, s.data());
    y = i16(y + 14);
  }
  for (const char* value : {"255", "38", "147"}) {
    fillRect(208, y, 241, i16(y + 11), 55, s.data());
    drawTextPlain(value, 0, 0, 210, i16(y + 2), 3, 63, f, s.data());
    y = i16(y + 14);
  }
  drawTextPlain("stop  time  secret", 0, 0, 27, i16(y - 38), 2, 70, f, s.data());
  fillRect(5, 160, 314, 174, 60, s.data());
  centred(font, "succccessful", 5, 160, 163, 3, 1, 1, 85, s);
  centred(font, "error(6", 160, 314, 163, 3, 1, 1, 16, s);
  fillRect(5, 181, 314, 195, 60, s.data());
  const int16_t w = drawTextBold("level(5", 0, 0, 25, 184, 3, 70, f, s.data());
  drawTextBold("max&level(5", 0, 0, i16(25 + w + 20), 184, 3, 70, f, s.data());
  return {"editor: plain at 1 and 2, bold at 3", s, main};
}

}  // namespace

bool renderFontSheet(const std::string& dataDir, const std::string& outPng, int scale,
                     std::string& error) {
  const std::string dir = dataDir.empty() || dataDir.back() == '/' ? dataDir : dataDir + "/";
  for (const char* need : {"temp.gly", "zorpal.pal", "temp.tmp"}) {
    if (!std::filesystem::is_regular_file(dir + need)) {
      error = dir + need + ": cannot open";
      return false;
    }
  }
  std::vector<uint8_t> bytes;
  Palette main{};
  std::string unread;
  if (!readFileBytes(dir + "zorpal.pal", main.size(), bytes, unread) ||
      bytes.size() < main.size()) {
    error = dir + "zorpal.pal: shorter than 768 bytes";
    return false;
  }
  std::copy(bytes.begin(), bytes.begin() + static_cast<long>(main.size()), main.begin());
  Screen frame = blankScreen(0);
  if (!readFileBytes(dir + "temp.tmp", 64000, bytes, unread) || bytes.size() < 64000) {
    error = dir + "temp.tmp: shorter than 64000 bytes";
    return false;
  }
  std::copy(bytes.begin(), bytes.begin() + 64000, frame.begin());
  Font font;
  loadFont(dir + "temp.gly", 0, 0, font.ref());

  // A menu visit's palette: wave lengths that a visit may draw.
  Palette wave{};
  makeWavePalette(0, 255, 0, 0, 0, 23, 41, 57, PaletteTarget{&wave});

  std::vector<Cell> cells = {helpCell(font, wave, false),  helpCell(font, wave, true),
                             menuCell(font, wave),         optionsCell(font, wave),
                             typedCell(font, main, frame), captionCell(font, main),
                             playCell(font, main, frame),  editorCell(font, main)};

  // Two cells to a row, each under a title bar of 12 rows, with 4 rows between.
  constexpr int kTitle = 12, kGap = 4, kCellW = 320, kCellH = 200;
  const int rows = static_cast<int>(cells.size() + 1) / 2;
  RgbSheet sheet(2 * kCellW + kGap, rows * (kTitle + kCellH + kGap), scale, 24);
  const auto put = [&sheet](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    sheet.put(x, y, r, g, b);
  };
  for (size_t n = 0; n < cells.size(); ++n) {
    Cell& c = cells[n];
    const int ox = static_cast<int>(n % 2) * (kCellW + kGap);
    const int oy = static_cast<int>(n / 2) * (kTitle + kCellH + kGap);
    Screen title = blankScreen(0);
    drawTextPlain(c.title, 0, 0, 2, 2, 1, 1, font.ref(), title.data());
    for (int x = 0; x < kCellW; ++x)
      for (int y = 0; y < kTitle; ++y) {
        const bool ink = getPixel(i16(x), i16(y), title.data()) != 0;
        put(ox + x, oy + y, ink ? 255 : 48, ink ? 255 : 48, ink ? 255 : 48);
      }
    for (int x = 0; x < kCellW; ++x)
      for (int y = 0; y < kCellH; ++y) {
        const size_t v = getPixel(i16(x), i16(y), c.pixels.data());
        put(ox + x, oy + kTitle + y, pc::widenDacComponent(c.palette[3 * v]),
            pc::widenDacComponent(c.palette[3 * v + 1]),
            pc::widenDacComponent(c.palette[3 * v + 2]));
      }
  }
  return writeRgbPng(outPng, sheet.width, sheet.height, sheet.rgb, error);
}

}  // namespace wormdata
