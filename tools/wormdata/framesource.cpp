// Compiles drawing commands into a picture file, one small drawer per command.
// Text is drawn with the programs' own font drawer, so that captions in the frame
// picture look as the programs draw them.
#include "tools/wormdata/framesource.h"

#include <cstdlib>

#include "gfxcore/font.h"
#include "tools/wormdata/canvas.h"
#include "tools/wormdata/fontsource.h"
#include "tools/wormdata/sourcetext.h"
#include "tools/wormdata/toolrandom.h"

namespace wormdata {

namespace {

// One command line: its words before a quoted text, and the quoted text.
struct Command {
  int line = 0;
  std::vector<std::string> words;
  std::string quoted;
  bool hasQuote = false;
};

// What the commands draw on, and the font the text commands use.
struct Drawing {
  std::string path;
  Canvas canvas;
  PlacedFont font;
  bool haveFont = false;
  std::string error;

  bool fail(int line, const std::string& fault) {
    error = faultAt(path, line, fault);
    return false;
  }
};

// A quoted text, when the command has one, is taken out before splitting.
bool splitCommand(Drawing& d, const SourceLine& line, Command& c) {
  c.line = line.number;
  std::string words = line.text;
  const size_t open = line.text.find('"');
  if (open != std::string::npos) {
    const size_t close = line.text.rfind('"');
    if (close == open) return d.fail(line.number, "unclosed quote");
    if (close + 1 < line.text.size() && !isBlankOrComment(line.text.substr(close + 1)))
      return d.fail(line.number, "text after the quoted words");
    c.quoted = line.text.substr(open + 1, close - open - 1);
    words = line.text.substr(0, open);
    c.hasQuote = true;
  }
  c.words = splitWords(words);
  return true;
}

bool expectWords(Drawing& d, const Command& c, size_t count, bool wantQuote) {
  if (c.words.size() != count || c.hasQuote != wantQuote)
    return d.fail(c.line, "wrong arguments for " + c.words[0]);
  return true;
}

// The numbers of a command, one letter of the pattern for each with its range:
// x and y a picture coordinate, c a colour, s a spacing, k a scale, n a seed,
// w a centring bound (which may lie past the picture's right edge).
bool numbers(Drawing& d, const Command& c, const char* pattern, std::vector<long>& out) {
  out.clear();
  const std::string& cmd = c.words[0];
  const size_t count = std::string(pattern).size();
  if (c.words.size() < count + 1)
    return d.fail(c.line, cmd + " needs " + std::to_string(count) + " numbers");
  for (size_t i = 0; i < count; ++i) {
    long lo = 0, hi = 255;
    switch (pattern[i]) {
      case 'x': hi = kScreenWidth - 1; break;
      case 'y': hi = kScreenHeight - 1; break;
      case 'c': hi = 255; break;
      case 's': hi = 32; break;
      case 'k':
        lo = 1;
        hi = 8;
        break;
      case 'n': hi = 99999999; break;
      case 'w': hi = 2 * kScreenWidth - 1; break;
    }
    long v = 0;
    if (!parseNumber(c.words[i + 1], lo, hi, v))
      return d.fail(c.line, cmd + ": value out of range: " + c.words[i + 1]);
    out.push_back(v);
  }
  return true;
}

// Reads the numbers of a command with the given word count and pattern.
bool arguments(Drawing& d, const Command& c, size_t words, const char* pattern,
               std::vector<long>& v) {
  return expectWords(d, c, words, false) && numbers(d, c, pattern, v);
}

int in(const std::vector<long>& v, size_t i) { return static_cast<int>(v[i]); }
uint8_t colour(const std::vector<long>& v, size_t i) { return static_cast<uint8_t>(v[i]); }
int16_t at(const std::vector<long>& v, size_t i) { return static_cast<int16_t>(v[i]); }

bool drawFont(Drawing& d, const Command& c) {
  if (!expectWords(d, c, 2, false)) return false;
  std::vector<uint8_t> fontFile;
  std::string fontError;
  if (!compileFontSource(besideFile(d.path, c.words[1]), fontFile, fontError))
    return d.fail(c.line, "font: " + fontError);
  d.font = placeFont(fontFile);
  d.haveFont = true;
  return true;
}

bool drawFill(Drawing& d, const Command& c) {
  std::vector<long> v;
  if (!arguments(d, c, 6, "xyxyc", v)) return false;
  for (int x = in(v, 0); x <= in(v, 2); ++x)
    for (int y = in(v, 1); y <= in(v, 3); ++y) d.canvas.set(x, y, colour(v, 4));
  return true;
}

// Random colours C1 .. C2, row by row, from the command's own seed.
bool drawSpeckle(Drawing& d, const Command& c) {
  std::vector<long> v;
  if (!arguments(d, c, 8, "xyxyccn", v)) return false;
  if (v[5] < v[4]) return d.fail(c.line, "speckle: colours must rise");
  ToolRandom rng = speckleRandom(static_cast<uint32_t>(v[6]));
  const uint32_t span = static_cast<uint32_t>(v[5] - v[4] + 1);
  for (int y = in(v, 1); y <= in(v, 3); ++y)
    for (int x = in(v, 0); x <= in(v, 2); ++x)
      d.canvas.set(x, y, static_cast<uint8_t>(v[4] + rng.rollHigh24(span)));
  return true;
}

// An index ramp from C1 to C2, rounded to the nearest index.
bool drawGradient(Drawing& d, const Command& c) {
  std::vector<long> v;
  if (!arguments(d, c, 8, "xyxycc", v)) return false;
  const bool down = c.words[7] == "down";
  if (!down && c.words[7] != "across") return d.fail(c.line, "gradient: down or across");
  const int steps = down ? in(v, 3) - in(v, 1) : in(v, 2) - in(v, 0);
  for (int x = in(v, 0); x <= in(v, 2); ++x)
    for (int y = in(v, 1); y <= in(v, 3); ++y) {
      const int pos = down ? y - in(v, 1) : x - in(v, 0);
      const long rounding = v[5] >= v[4] ? steps : -steps;
      const long value =
          steps <= 0 ? v[4] : v[4] + ((v[5] - v[4]) * pos * 2 + rounding) / (2 * steps);
      d.canvas.set(x, y, static_cast<uint8_t>(value));
    }
  return true;
}

// Bresenham's line, both ends included.
bool drawLine(Drawing& d, const Command& c) {
  std::vector<long> v;
  if (!arguments(d, c, 6, "xyxyc", v)) return false;
  int x0 = in(v, 0), y0 = in(v, 1);
  const int x1 = in(v, 2), y1 = in(v, 3);
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    d.canvas.set(x0, y0, colour(v, 4));
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  return true;
}

// Top and left edges light, bottom and right dark; the top right corner is dark.
bool drawBevel(Drawing& d, const Command& c) {
  std::vector<long> v;
  if (!arguments(d, c, 7, "xyxycc", v)) return false;
  for (int x = in(v, 0); x <= in(v, 2); ++x) {
    d.canvas.set(x, in(v, 1), colour(v, 4));
    d.canvas.set(x, in(v, 3), colour(v, 5));
  }
  for (int y = in(v, 1); y <= in(v, 3); ++y) {
    d.canvas.set(in(v, 0), y, colour(v, 4));
    d.canvas.set(in(v, 2), y, colour(v, 5));
  }
  d.canvas.set(in(v, 2), in(v, 1), colour(v, 5));
  return true;
}

bool drawPixel(Drawing& d, const Command& c) {
  std::vector<long> v;
  if (!arguments(d, c, 4, "xyc", v)) return false;
  d.canvas.set(in(v, 0), in(v, 1), colour(v, 2));
  return true;
}

// "text" at a place, "centre" between two bounds, both as drawTextScaled draws.
bool drawText(Drawing& d, const Command& c) {
  const bool centred = c.words[0] == "centre";
  std::vector<long> v;
  if (!expectWords(d, c, centred ? 8 : 7, true)) return false;
  if (!numbers(d, c, centred ? "wwyskkc" : "xyskkc", v)) return false;
  if (!d.haveFont) return d.fail(c.line, c.words[0] + " before font");
  const BufferRef font = d.font.strip.buffer();
  if (centred) {
    drawTextCentred(c.quoted, d.font.x, d.font.y, at(v, 0), at(v, 1), at(v, 2), at(v, 3), at(v, 4),
                    at(v, 5), colour(v, 6), font, d.canvas.buffer());
  } else {
    drawTextScaled(c.quoted, d.font.x, d.font.y, at(v, 0), at(v, 1), at(v, 2), at(v, 3), at(v, 4),
                   colour(v, 5), font, d.canvas.buffer());
  }
  return true;
}

bool fail(std::string& error, const std::string& path, int line, const std::string& fault) {
  error = faultAt(path, line, fault);
  return false;
}

struct CommandDrawer {
  const char* name;
  bool (*draw)(Drawing&, const Command&);
};
constexpr CommandDrawer kDrawers[] = {
    {"font", drawFont},         {"fill", drawFill}, {"speckle", drawSpeckle},
    {"gradient", drawGradient}, {"line", drawLine}, {"bevel", drawBevel},
    {"pixel", drawPixel},       {"text", drawText}, {"centre", drawText},
};

}  // namespace

bool compilePictureSource(const std::string& path, std::vector<uint8_t>& picture,
                          std::string& error) {
  std::vector<SourceLine> lines;
  if (!readSourceLines(path, lines, error)) return false;
  Drawing d;
  d.path = path;
  // Nothing marks the end of the commands, and what they leave undrawn is black,
  // so a file cut short would pass for a darker picture: a last line without its
  // line break is taken for a cut, and a source must draw at least once.
  if (!lines.empty() && !lines.back().broken)
    return fail(error, path, lines.back().number, "the last line has no line break: cut short?");
  bool drew = false;
  for (const SourceLine& line : lines) {
    if (isBlankOrComment(line.text)) continue;
    Command c;
    bool ok = splitCommand(d, line, c);
    if (ok && c.words.empty()) ok = d.fail(line.number, "a quoted text without a command");
    if (ok) {
      const CommandDrawer* drawer = nullptr;
      for (const CommandDrawer& candidate : kDrawers)
        if (c.words[0] == candidate.name) drawer = &candidate;
      ok = drawer ? drawer->draw(d, c) : d.fail(line.number, "unknown command: " + c.words[0]);
      drew = drew || (ok && c.words[0] != "font");
    }
    if (!ok) {
      error = d.error;
      return false;
    }
  }
  if (!drew) return fail(error, path, lastLineOf(lines), "no drawing commands");
  picture = pictureFileBytes(d.canvas);
  return true;
}

}  // namespace wormdata
