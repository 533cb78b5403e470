// Compiles drawing commands into a picture file.
#include "tools/wormdata/framesource.h"

#include <cstdlib>

#include "tools/wormdata/canvas.h"
#include "tools/wormdata/fontsource.h"
#include "tools/wormdata/sourcetext.h"

namespace wormdata {

namespace {

// A small generator of its own, so that pictures come out the same everywhere.
struct Lcg {
  uint32_t state;
  uint32_t next(uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % bound;
  }
};

}  // namespace

bool compilePictureSource(const std::string& path, std::vector<uint8_t>& picture,
                          std::string& error) {
  std::vector<SourceLine> lines;
  if (!readSourceLines(path, lines, error)) return false;
  Canvas canvas;
  std::vector<uint8_t> font;
  auto fail = [&](int line, const std::string& fault) {
    error = faultAt(path, line, fault);
    return false;
  };
  for (const SourceLine& line : lines) {
    if (isBlankOrComment(line.text)) continue;
    // A quoted text, when the command has one, is taken out before splitting.
    std::string words = line.text;
    std::string quoted;
    bool hasQuote = false;
    const size_t open = line.text.find('"');
    if (open != std::string::npos) {
      const size_t close = line.text.rfind('"');
      if (close == open) return fail(line.number, "unclosed quote");
      if (close + 1 < line.text.size() && !isBlankOrComment(line.text.substr(close + 1)))
        return fail(line.number, "text after the quoted words");
      quoted = line.text.substr(open + 1, close - open - 1);
      words = line.text.substr(0, open);
      hasQuote = true;
    }
    const std::vector<std::string> w = splitWords(words);
    const std::string& cmd = w[0];
    // Numbers of the command, each with its range: x, y, colour and so on.
    auto numbers = [&](const char* pattern, std::vector<long>& out) {
      out.clear();
      const size_t count = std::string(pattern).size();
      if (w.size() < count + 1) return fail(line.number, cmd + " needs " + std::to_string(count) + " numbers");
      for (size_t i = 0; i < count; ++i) {
        long lo = 0, hi = 255;
        switch (pattern[i]) {
          case 'x': hi = kScreenWidth - 1; break;
          case 'y': hi = kScreenHeight - 1; break;
          case 'c': hi = 255; break;
          case 's': hi = 32; break;   // spacing
          case 'k': lo = 1; hi = 8; break;  // scale
          case 'n': hi = 99999999; break;
          case 'w': hi = 2 * kScreenWidth - 1; break;  // centring bounds
        }
        long v = 0;
        if (!parseNumber(w[i + 1], lo, hi, v))
          return fail(line.number, cmd + ": value out of range: " + w[i + 1]);
        out.push_back(v);
      }
      return true;
    };
    auto expectWords = [&](size_t count, bool wantQuote) {
      if (w.size() != count || hasQuote != wantQuote)
        return fail(line.number, "wrong arguments for " + cmd);
      return true;
    };
    std::vector<long> v;
    auto col = [&](size_t i) { return static_cast<uint8_t>(v[i]); };
    auto in = [&](size_t i) { return static_cast<int>(v[i]); };
    if (cmd == "font") {
      if (!expectWords(2, false)) return false;
      std::string fontError;
      if (!compileFontSource(besideFile(path, w[1]), font, fontError))
        return fail(line.number, "font: " + fontError);
    } else if (cmd == "fill") {
      if (!expectWords(6, false) || !numbers("xyxyc", v)) return false;
      for (int x = in(0); x <= in(2); ++x)
        for (int y = in(1); y <= in(3); ++y) canvas.set(x, y, col(4));
    } else if (cmd == "speckle") {
      if (!expectWords(8, false) || !numbers("xyxyccn", v)) return false;
      if (v[5] < v[4]) return fail(line.number, "speckle: colours must rise");
      Lcg rng{static_cast<uint32_t>(v[6])};
      const uint32_t span = static_cast<uint32_t>(v[5] - v[4] + 1);
      for (int y = in(1); y <= in(3); ++y)
        for (int x = in(0); x <= in(2); ++x)
          canvas.set(x, y, static_cast<uint8_t>(v[4] + rng.next(span)));
    } else if (cmd == "gradient") {
      if (!expectWords(8, false) || !numbers("xyxycc", v)) return false;
      const bool down = w[7] == "down";
      if (!down && w[7] != "across") return fail(line.number, "gradient: down or across");
      const int steps = down ? in(3) - in(1) : in(2) - in(0);
      for (int x = in(0); x <= in(2); ++x)
        for (int y = in(1); y <= in(3); ++y) {
          const int pos = down ? y - in(1) : x - in(0);
          const long c = steps <= 0 ? v[4] : v[4] + ((v[5] - v[4]) * pos * 2 + (v[5] >= v[4] ? steps : -steps)) / (2 * steps);
          canvas.set(x, y, static_cast<uint8_t>(c));
        }
    } else if (cmd == "line") {
      if (!expectWords(6, false) || !numbers("xyxyc", v)) return false;
      int x0 = in(0), y0 = in(1);
      const int x1 = in(2), y1 = in(3);
      const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
      const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
      int err = dx + dy;
      for (;;) {
        canvas.set(x0, y0, col(4));
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
      }
    } else if (cmd == "bevel") {
      if (!expectWords(7, false) || !numbers("xyxycc", v)) return false;
      for (int x = in(0); x <= in(2); ++x) {
        canvas.set(x, in(1), col(4));
        canvas.set(x, in(3), col(5));
      }
      for (int y = in(1); y <= in(3); ++y) {
        canvas.set(in(0), y, col(4));
        canvas.set(in(2), y, col(5));
      }
      canvas.set(in(2), in(1), col(5));
    } else if (cmd == "pixel") {
      if (!expectWords(4, false) || !numbers("xyc", v)) return false;
      canvas.set(in(0), in(1), col(2));
    } else if (cmd == "text" || cmd == "centre") {
      const bool centred = cmd == "centre";
      if (!expectWords(centred ? 8 : 7, true)) return false;
      if (!numbers(centred ? "wwyskkc" : "xyskkc", v)) return false;
      if (font.empty()) return fail(line.number, cmd + " before font");
      if (centred)
        drawFontTextCentred(canvas, font, quoted, in(0), in(1), in(2), in(3), in(4), in(5), col(6));
      else
        drawFontText(canvas, font, quoted, in(0), in(1), in(2), in(3), in(4), col(5));
    } else {
      return fail(line.number, "unknown command: " + cmd);
    }
  }
  picture = pictureFileBytes(canvas);
  return true;
}

}  // namespace wormdata
