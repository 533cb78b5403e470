// World pictures from their readable sources. A world source is a line-based
// text file; each line is a command, and the art blocks that follow some
// commands are read line by line as text art of palette symbols:
//
//   # comment                    (blank lines and comments are skipped)
//   include NAME                 another source in the same directory
//   legend S N                   symbol S stands for palette index N
//   ramp N SYMBOLS               the symbols stand for N, N+1, N+2, ...
//   timelimit T                  time limit in ticks, 1..65535
//   scoreoffset N                colour offset of the score digits, 0..255
//   tiles N1 N2 ...              then 5 lines: the tiles side by side, 5 symbols
//                                each, one space between tiles
//   texture A | texture B        then 20 lines of 20 symbols
//   digit D                      then 12 lines of 12 symbols
//   pattern NAME W H             then H lines of W symbols; "-" keeps what lies below
//   fill X1 Y1 X2 Y2 S           field art: a rectangle of symbol S
//   disc X Y R S                 field art: a filled circle of symbol S, cut off
//                                at the edges of the field
//   stamp NAME X Y               field art: a pattern with its top-left at (X, Y)
//   scatter NAME COUNT SEED X1 Y1 X2 Y2   COUNT stamps at places drawn from SEED
//
// Field coordinates are picture coordinates inside the field, x 5..254,
// y 5..194; field pixels not drawn stay 0 (the level's chosen texture).
// Later definitions replace earlier ones, so a source may include another
// world and change only its time limit.
#include "tools/wormdata/worldsource.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <sstream>

#include "play/cellcodes.h"
#include "play/worldpicture.h"
#include "tools/wormdata/canvas.h"
#include "tools/wormdata/sourcetext.h"
#include "tools/wormdata/toolrandom.h"

namespace wormdata {

namespace {

constexpr int kTileCount = 64;
constexpr int kMaxIncludeDepth = 8;

struct Pattern {
  int width = 0;
  int height = 0;
  std::vector<int> pixels;  // -1 keeps the pixel below
};

// The picture being built and where each of its parts was defined, for the
// checks at the end.
struct World {
  std::vector<uint8_t> picture = std::vector<uint8_t>(kPictureFileBytes, 0);
  std::map<char, int> legend;
  std::map<std::string, Pattern> patterns;
  std::array<std::string, kTileCount> tilePlace{};  // "file:line" of each defined tile
  std::array<bool, 2> textureDone{};
  std::array<std::string, 2> texturePlace{};
  std::array<bool, 10> digitDone{};
  std::array<std::string, 10> digitPlace{};
  long timeLimit = -1;
  std::string timePlace;
  int scoreOffset = 0;
  std::string offsetPlace;
};

std::string trimRight(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

bool validSymbol(char c) { return c > ' ' && c < 127 && c != '-'; }

// One source file being read: its lines, the next line to read and the fault
// found, if any. Every step returns false on a fault, with error set to
// "FILE:LINE: fault" for the line last read.
struct Reader {
  World& world;
  std::string path;
  int depth = 0;
  std::string& error;
  std::vector<std::string> lines;
  size_t next = 0;

  std::string place() const { return path + ":" + std::to_string(next); }

  bool fail(const std::string& what) {
    error = place() + ": " + what;
    return false;
  }

  bool number(const std::string& word, long low, long high, const char* what, long& value) {
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0')
      return fail(std::string(what) + " \"" + word + "\" is not a number");
    if (value < low || value > high)
      return fail(std::string(what) + " " + word + " is out of range " + std::to_string(low) +
                  ".." + std::to_string(high));
    return true;
  }

  bool expectArgs(const std::vector<std::string>& args, size_t count, const char* usage) {
    if (args.size() != count) return fail(std::string("expected \"") + usage + "\"");
    return true;
  }

  bool symbol(char c, int& value) {
    const auto it = world.legend.find(c);
    if (it == world.legend.end()) return fail(std::string("unknown symbol '") + c + "'");
    value = it->second;
    return true;
  }

  bool symbolArg(const std::string& word, int& value) {
    if (word.size() != 1) return fail("a symbol is one character");
    return symbol(word[0], value);
  }

  // The next art line of a block, which must have exactly width symbols.
  bool artLine(size_t width, const std::string& block, std::string& line) {
    if (next >= lines.size()) {
      ++next;
      return fail(block + " ends early: the file ends");
    }
    line = lines[next++];
    if (line.size() != width)
      return fail(block + " line has " + std::to_string(line.size()) + " symbols, expected " +
                  std::to_string(width));
    return true;
  }

  void put(int x, int y, int value) {
    world.picture[pictureIndex({static_cast<int16_t>(x), static_cast<int16_t>(y)})] =
        static_cast<uint8_t>(value);
  }

  bool insideField(long x, long y) {
    if (x >= kFieldArea.x1 && x <= kFieldArea.x2 && y >= kFieldArea.y1 && y <= kFieldArea.y2)
      return true;
    std::string point = "(";
    point += std::to_string(x);
    point += ",";
    point += std::to_string(y);
    return fail(point + ") lies outside the field 5..254 x 5..194");
  }

  bool pattern(const std::string& name, const Pattern*& p) {
    const auto it = world.patterns.find(name);
    if (it == world.patterns.end()) return fail("unknown pattern \"" + name + "\"");
    p = &it->second;
    return true;
  }

  bool stamp(const Pattern& p, long x, long y) {
    if (!insideField(x, y) || !insideField(x + p.width - 1, y + p.height - 1)) return false;
    for (int row = 0; row < p.height; ++row)
      for (int col = 0; col < p.width; ++col) {
        const int v = p.pixels[static_cast<size_t>(row * p.width + col)];
        if (v >= 0) put(static_cast<int>(x) + col, static_cast<int>(y) + row, v);
      }
    return true;
  }

  // Reads the file's lines; on failure why says "FILE: fault".
  bool load(std::string& why);
  bool run();
};

using Args = std::vector<std::string>;

bool readInclude(Reader& r, const Args& args) {
  if (!r.expectArgs(args, 1, "include NAME")) return false;
  const std::string& name = args[0];
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name[0] == '.')
    return r.fail("include names a file of the same directory");
  if (r.depth >= kMaxIncludeDepth) return r.fail("includes nest too deep");
  Reader included{r.world, besideFile(r.path, name), r.depth + 1, r.error, {}, 0};
  std::string why;
  if (!included.load(why)) return r.fail("cannot include \"" + name + "\": " + why);
  return included.run();
}

bool readLegend(Reader& r, const Args& args) {
  if (!r.expectArgs(args, 2, "legend SYMBOL INDEX")) return false;
  if (args[0].size() != 1 || !validSymbol(args[0][0]))
    return r.fail("a symbol is one printable character other than '-'");
  long index = 0;
  if (!r.number(args[1], 0, 255, "palette index", index)) return false;
  r.world.legend[args[0][0]] = static_cast<int>(index);
  return true;
}

bool readRamp(Reader& r, const Args& args) {
  if (!r.expectArgs(args, 2, "ramp INDEX SYMBOLS")) return false;
  long first = 0;
  if (!r.number(args[0], 0, 255, "palette index", first)) return false;
  const std::string& symbols = args[1];
  if (first + static_cast<long>(symbols.size()) - 1 > 255)
    return r.fail("ramp runs past palette index 255");
  for (size_t i = 0; i < symbols.size(); ++i) {
    if (!validSymbol(symbols[i]))
      return r.fail("a symbol is one printable character other than '-'");
    r.world.legend[symbols[i]] = static_cast<int>(first + static_cast<long>(i));
  }
  return true;
}

bool readTimeLimit(Reader& r, const Args& args) {
  if (!r.expectArgs(args, 1, "timelimit TICKS")) return false;
  if (!r.number(args[0], 1, 65535, "time limit", r.world.timeLimit)) return false;
  r.world.timePlace = r.place();
  return true;
}

bool readScoreOffset(Reader& r, const Args& args) {
  if (!r.expectArgs(args, 1, "scoreoffset INDEX")) return false;
  long offset = 0;
  if (!r.number(args[0], 0, 255, "score offset", offset)) return false;
  r.world.scoreOffset = static_cast<int>(offset);
  r.world.offsetPlace = r.place();
  return true;
}

// Tiles side by side, five symbols each with one space between, five lines.
bool readTiles(Reader& r, const Args& args) {
  if (args.empty()) return r.fail("expected \"tiles N1 N2 ...\"");
  std::vector<int> numbers;
  for (const std::string& a : args) {
    long n = 0;
    if (!r.number(a, 1, 63, "tile", n)) return false;
    numbers.push_back(static_cast<int>(n));
  }
  const std::string where = r.place();
  const size_t width = numbers.size() * 6 - 1;
  for (int row = 0; row < kTileSize; ++row) {
    std::string line;
    if (!r.artLine(width, numbers.size() == 1 ? "tile" : "tiles", line)) return false;
    for (size_t t = 0; t < numbers.size(); ++t) {
      if (t > 0 && line[t * 6 - 1] != ' ')
        return r.fail("tiles are 5 symbols wide, one space between them");
      const PictureRect tile = tileRect(static_cast<uint8_t>(numbers[t]));
      for (int col = 0; col < kTileSize; ++col) {
        int value = 0;
        if (!r.symbol(line[t * 6 + static_cast<size_t>(col)], value)) return false;
        r.put(tile.x1 + col, tile.y1 + row, value);
      }
    }
  }
  for (int n : numbers) r.world.tilePlace[static_cast<size_t>(n)] = where;
  return true;
}

bool readTexture(Reader& r, const Args& args) {
  if (!r.expectArgs(args, 1, "texture A|B")) return false;
  if (args[0] != "A" && args[0] != "B") return r.fail("texture is A or B");
  const int which = args[0] == "A" ? 0 : 1;
  const int top = which == 0 ? kTextureATop : kTextureBTop;
  const std::string where = r.place();
  for (int v = 0; v < kTextureSize; ++v) {
    std::string line;
    if (!r.artLine(kTextureSize, "texture", line)) return false;
    for (int u = 0; u < kTextureSize; ++u) {
      int value = 0;
      if (!r.symbol(line[static_cast<size_t>(u)], value)) return false;
      r.put(kTextureLeft + u, top + v, value);
    }
  }
  r.world.textureDone[static_cast<size_t>(which)] = true;
  r.world.texturePlace[static_cast<size_t>(which)] = where;
  return true;
}

bool readDigit(Reader& r, const Args& args) {
  if (!r.expectArgs(args, 1, "digit D")) return false;
  long d = 0;
  if (!r.number(args[0], 0, 9, "digit", d)) return false;
  const std::string where = r.place();
  const int width = kDigitStripRight - kDigitStripLeft + 1;
  for (int row = 0; row < kDigitHeight; ++row) {
    std::string line;
    if (!r.artLine(static_cast<size_t>(width), "digit", line)) return false;
    for (int col = 0; col < width; ++col) {
      int value = 0;
      if (!r.symbol(line[static_cast<size_t>(col)], value)) return false;
      r.put(kDigitStripLeft + col, digitTop(static_cast<int>(d)) + row, value);
    }
  }
  r.world.digitDone[static_cast<size_t>(d)] = true;
  r.world.digitPlace[static_cast<size_t>(d)] = where;
  return true;
}

bool readPattern(Reader& r, const Args& args) {
  if (!r.expectArgs(args, 3, "pattern NAME WIDTH HEIGHT")) return false;
  Pattern p;
  long width = 0, height = 0;
  if (!r.number(args[1], 1, 250, "pattern width", width)) return false;
  if (!r.number(args[2], 1, 190, "pattern height", height)) return false;
  p.width = static_cast<int>(width);
  p.height = static_cast<int>(height);
  for (int row = 0; row < p.height; ++row) {
    std::string line;
    if (!r.artLine(static_cast<size_t>(p.width), "pattern", line)) return false;
    for (char c : line) {
      int value = -1;
      if (c != '-' && !r.symbol(c, value)) return false;
      p.pixels.push_back(value);
    }
  }
  r.world.patterns[args[0]] = p;
  return true;
}

bool readFill(Reader& r, const Args& args) {
  if (!r.expectArgs(args, 5, "fill X1 Y1 X2 Y2 SYMBOL")) return false;
  long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!r.number(args[0], 0, 319, "x", x1) || !r.number(args[1], 0, 199, "y", y1)) return false;
  if (!r.number(args[2], 0, 319, "x", x2) || !r.number(args[3], 0, 199, "y", y2)) return false;
  if (!r.insideField(x1, y1) || !r.insideField(x2, y2)) return false;
  if (x2 < x1 || y2 < y1) return r.fail("fill needs X1 <= X2 and Y1 <= Y2");
  int value = 0;
  if (!r.symbolArg(args[4], value)) return false;
  for (long x = x1; x <= x2; ++x)
    for (long y = y1; y <= y2; ++y) r.put(static_cast<int>(x), static_cast<int>(y), value);
  return true;
}

// A filled circle: the points within r of the centre, with r * r + r for a
// rounder edge, cut off at the edges of the field.
bool readDisc(Reader& r, const Args& args) {
  if (!r.expectArgs(args, 4, "disc X Y R SYMBOL")) return false;
  long cx = 0, cy = 0, radius = 0;
  if (!r.number(args[0], 0, 319, "x", cx) || !r.number(args[1], 0, 199, "y", cy)) return false;
  if (!r.number(args[2], 0, 120, "radius", radius)) return false;
  if (!r.insideField(cx, cy)) return false;
  int value = 0;
  if (!r.symbolArg(args[3], value)) return false;
  const long left = std::max<long>(cx - radius, kFieldArea.x1);
  const long right = std::min<long>(cx + radius, kFieldArea.x2);
  const long top = std::max<long>(cy - radius, kFieldArea.y1);
  const long bottom = std::min<long>(cy + radius, kFieldArea.y2);
  for (long x = left; x <= right; ++x)
    for (long y = top; y <= bottom; ++y)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius + radius)
        r.put(static_cast<int>(x), static_cast<int>(y), value);
  return true;
}

bool readStamp(Reader& r, const Args& args) {
  if (!r.expectArgs(args, 3, "stamp NAME X Y")) return false;
  const Pattern* p = nullptr;
  if (!r.pattern(args[0], p)) return false;
  long x = 0, y = 0;
  if (!r.number(args[1], 0, 319, "x", x) || !r.number(args[2], 0, 199, "y", y)) return false;
  return r.stamp(*p, x, y);
}

// COUNT stamps at places drawn from SEED: x, then y, for each.
bool readScatter(Reader& r, const Args& args) {
  if (!r.expectArgs(args, 7, "scatter NAME COUNT SEED X1 Y1 X2 Y2")) return false;
  const Pattern* p = nullptr;
  if (!r.pattern(args[0], p)) return false;
  long count = 0, seed = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!r.number(args[1], 0, 10000, "count", count)) return false;
  if (!r.number(args[2], 0, 2147483647, "seed", seed)) return false;
  if (!r.number(args[3], 0, 319, "x", x1) || !r.number(args[4], 0, 199, "y", y1)) return false;
  if (!r.number(args[5], 0, 319, "x", x2) || !r.number(args[6], 0, 199, "y", y2)) return false;
  if (x2 < x1 || y2 < y1) return r.fail("scatter needs X1 <= X2 and Y1 <= Y2");
  if (!r.insideField(x1, y1) || !r.insideField(x2 + p->width - 1, y2 + p->height - 1)) return false;
  ToolRandom random{static_cast<uint32_t>(seed)};
  for (long i = 0; i < count; ++i) {
    const long x = x1 + random.rollHigh23(x2 - x1 + 1);
    const long y = y1 + random.rollHigh23(y2 - y1 + 1);
    if (!r.stamp(*p, x, y)) return false;
  }
  return true;
}

struct CommandReader {
  const char* name;
  bool (*read)(Reader&, const Args&);
};
constexpr CommandReader kCommands[] = {
    {"include", readInclude},
    {"legend", readLegend},
    {"ramp", readRamp},
    {"timelimit", readTimeLimit},
    {"scoreoffset", readScoreOffset},
    {"tiles", readTiles},
    {"tile", readTiles},
    {"texture", readTexture},
    {"digit", readDigit},
    {"pattern", readPattern},
    {"fill", readFill},
    {"disc", readDisc},
    {"stamp", readStamp},
    {"scatter", readScatter},
};

bool Reader::load(std::string& why) {
  std::vector<SourceLine> source;
  if (!readSourceLines(path, source, why)) return false;
  for (const SourceLine& line : source) lines.push_back(trimRight(line.text));
  return true;
}

bool Reader::run() {
  while (next < lines.size()) {
    std::istringstream words(lines[next++]);
    std::string command;
    if (!(words >> command) || command[0] == '#') continue;
    Args args;
    for (std::string w; words >> w;) args.push_back(w);
    const CommandReader* reader = nullptr;
    for (const CommandReader& candidate : kCommands)
      if (command == candidate.name) reader = &candidate;
    if (!reader) return fail("unknown command \"" + command + "\"");
    if (!reader->read(*this, args)) return false;
  }
  return true;
}

uint8_t pixelOf(const World& w, int x, int y) {
  return w.picture[pictureIndex({static_cast<int16_t>(x), static_cast<int16_t>(y)})];
}

// The rules that the play screen and the editor rely on, checked once the
// whole source has been read.
bool checkWorld(const World& w, const std::string& endPlace, std::string& error) {
  const auto fault = [&error](const std::string& text) {
    error = text;
    return false;
  };
  for (int t = 1; t < kTileCount; ++t)
    if (w.tilePlace[static_cast<size_t>(t)].empty())
      return fault(endPlace + ": tile " + std::to_string(t) + " is missing");
  for (int t = 1; t <= kCodeLastObstacle; ++t) {
    const PicturePoint centre = tileCentre(static_cast<uint8_t>(t));
    if (pixelOf(w, centre.x, centre.y) == 0)
      return fault(w.tilePlace[static_cast<size_t>(t)] + ": tile " + std::to_string(t) +
                   " needs a non-zero centre pixel");
  }
  const PictureRect block = tileRect(kCodeColourBlock);
  for (int i = block.x1; i <= block.x2; ++i)
    for (int j = block.y1; j <= block.y2; ++j)
      if (pixelOf(w, i, j) > 15)
        return fault(w.tilePlace[kCodeColourBlock] +
                     ": tile 22 (the colour block) may use palette indices 0..15 only");
  for (int k = 0; k < 2; ++k) {
    if (!w.textureDone[static_cast<size_t>(k)])
      return fault(endPlace + ": texture " + std::string(k == 0 ? "A" : "B") + " is missing");
    const int top = k == 0 ? kTextureATop : kTextureBTop;
    for (int u = 0; u < kTextureSize; ++u)
      for (int v = 0; v < kTextureSize; ++v)
        if (pixelOf(w, kTextureLeft + u, top + v) <= 1)
          return fault(w.texturePlace[static_cast<size_t>(k)] +
                       ": textures may not use palette index 0 or 1 (they mark texture holes)");
  }
  for (int d = 0; d < 10; ++d) {
    if (!w.digitDone[static_cast<size_t>(d)])
      return fault(endPlace + ": digit " + std::to_string(d) + " is missing");
    for (int col = kNumberDigitLeft; col <= kNumberDigitRight; ++col)
      for (int row = digitTop(d); row < digitTop(d) + kDigitHeight; ++row) {
        const int p = pixelOf(w, col, row);
        if (p == 0) continue;
        const int shown = (p + w.scoreOffset) % 256;
        if (shown == 0 || shown >= kFireColour)
          return fault(
              (w.offsetPlace.empty() ? w.digitPlace[static_cast<size_t>(d)] : w.offsetPlace) +
              ": digit ink " + std::to_string(p) + " plus score offset " +
              std::to_string(w.scoreOffset) + " gives " + std::to_string(shown) +
              ", which is black or a fire or water colour");
      }
  }
  if (w.timeLimit < 0) return fault(endPlace + ": timelimit is missing");
  return true;
}

}  // namespace

bool compileWorld(const std::string& sourcePath, std::vector<uint8_t>& picture,
                  std::string& error) {
  World world;
  Reader reader{world, sourcePath, 0, error, {}, 0};
  if (!reader.load(error) || !reader.run()) return false;
  const std::string endPlace =
      sourcePath + ":" + std::to_string(std::max<size_t>(reader.lines.size(), 1));
  if (!checkWorld(world, endPlace, error)) return false;
  setWorldSettings(static_cast<uint16_t>(world.timeLimit), static_cast<uint8_t>(world.scoreOffset),
                   world.picture.data());
  picture = std::move(world.picture);
  return true;
}

}  // namespace wormdata
