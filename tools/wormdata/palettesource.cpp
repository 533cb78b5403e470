// Compiles palette descriptions into palette files.
#include "tools/wormdata/palettesource.h"

#include <array>
#include <cmath>
#include <set>

#include "tools/wormdata/sourcetext.h"

namespace wormdata {

namespace {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

long nearestOf(double v) { return static_cast<long>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

Rgb hsv(double hueDegrees, double sat, double value) {
  double h = std::fmod(hueDegrees, 360.0);
  if (h < 0) h += 360.0;
  const double c = value * sat;
  const double hp = h / 60.0;
  const double x = c * (1.0 - std::fabs(std::fmod(hp, 2.0) - 1.0));
  Rgb p;
  if (hp < 1) p = {c, x, 0};
  else if (hp < 2) p = {x, c, 0};
  else if (hp < 3) p = {0, c, x};
  else if (hp < 4) p = {0, x, c};
  else if (hp < 5) p = {x, 0, c};
  else p = {c, 0, x};
  const double m = value - c;
  return {p.r + m, p.g + m, p.b + m};
}

double triangle(double u) {
  const double f = u - std::floor(u);
  return 1.0 - std::fabs(2.0 * f - 1.0);
}

constexpr double kPi = 3.14159265358979323846;

bool compileInto(const std::string& path, std::array<int, 768>& entries, int depth,
                 std::string& error) {
  std::vector<SourceLine> lines;
  if (!readSourceLines(path, lines, error)) return false;
  auto fail = [&](int line, const std::string& fault) {
    error = faultAt(path, line, fault);
    return false;
  };
  bool hasBase = false;
  bool sawContent = false;
  std::set<int> given;
  auto set = [&](int line, int index, long r, long g, long b) {
    if (given.count(index)) return fail(line, "entry " + std::to_string(index) + " given twice");
    given.insert(index);
    entries[static_cast<size_t>(index * 3)] = static_cast<int>(r);
    entries[static_cast<size_t>(index * 3 + 1)] = static_cast<int>(g);
    entries[static_cast<size_t>(index * 3 + 2)] = static_cast<int>(b);
    return true;
  };
  auto anchorOf = [&](const std::vector<std::string>& w, size_t first, long& index, long& r,
                      long& g, long& b, int line) {
    if (!parseNumber(w[first], 0, 255, index))
      return fail(line, "palette index out of range: " + w[first]);
    if (!parseNumber(w[first + 1], 0, 63, r) || !parseNumber(w[first + 2], 0, 63, g) ||
        !parseNumber(w[first + 3], 0, 63, b))
      return fail(line, "colour component out of range 0..63");
    return true;
  };

  bool inRamp = false;
  long lastIndex = -1, lastR = 0, lastG = 0, lastB = 0;
  for (const SourceLine& line : lines) {
    if (isBlankOrComment(line.text)) continue;
    const std::vector<std::string> w = splitWords(line.text);
    if (inRamp && w.size() == 4 && w[0][0] >= '0' && w[0][0] <= '9') {
      long index = 0, r = 0, g = 0, b = 0;
      if (!anchorOf(w, 0, index, r, g, b, line.number)) return false;
      if (index <= lastIndex)
        return fail(line.number, "ramp anchors must rise: " + w[0] + " after " +
                                     std::to_string(lastIndex));
      if (lastIndex >= 0) {
        const long span = index - lastIndex;
        for (long i = lastIndex + 1; i < index; ++i) {
          const double f = static_cast<double>(i - lastIndex) / static_cast<double>(span);
          if (!set(line.number, static_cast<int>(i),
                   nearestOf(static_cast<double>(lastR) + f * static_cast<double>(r - lastR)),
                   nearestOf(static_cast<double>(lastG) + f * static_cast<double>(g - lastG)),
                   nearestOf(static_cast<double>(lastB) + f * static_cast<double>(b - lastB))))
            return false;
        }
      }
      if (!set(line.number, static_cast<int>(index), r, g, b)) return false;
      lastIndex = index;
      lastR = r;
      lastG = g;
      lastB = b;
      continue;
    }
    inRamp = false;
    const std::string& key = w[0];
    if (key == "base") {
      if (sawContent) return fail(line.number, "base must come first");
      if (w.size() != 2) return fail(line.number, "base needs one file");
      if (depth > 4) return fail(line.number, "bases nested too deep");
      if (!compileInto(besideFile(path, w[1]), entries, depth + 1, error)) return false;
      hasBase = true;
      sawContent = true;
    } else if (key == "ramp") {
      if (w.size() != 1) return fail(line.number, "text after \"ramp\"");
      inRamp = true;
      lastIndex = -1;
      sawContent = true;
    } else if (key == "entry") {
      if (w.size() != 5) return fail(line.number, "entry needs INDEX R G B");
      long index = 0, r = 0, g = 0, b = 0;
      if (!anchorOf(w, 1, index, r, g, b, line.number)) return false;
      if (!set(line.number, static_cast<int>(index), r, g, b)) return false;
      sawContent = true;
    } else if (key == "loop") {
      long first = 0, last = 0;
      if (w.size() < 3 || !parseNumber(w[1], 0, 255, first) || !parseNumber(w[2], 0, 255, last) ||
          last < first)
        return fail(line.number, "loop needs FIRST LAST within 0..255");
      bool turn = true;
      double h0 = 0, h1 = 0, hueCycles = 1, low = 0.5, high = 1, brightCycles = 1, sat = 1;
      bool haveHue = false, haveBright = false, haveSat = false;
      size_t k = 3;
      auto reals = [&](size_t count, double* out) {
        if (k + count > w.size()) return false;
        for (size_t n = 0; n < count; ++n)
          if (!parseReal(w[k + n], out[n])) return false;
        k += count;
        return true;
      };
      while (k < w.size()) {
        const std::string part = w[k++];
        if (part == "hue" && k < w.size() && (w[k] == "turn" || w[k] == "wave")) {
          turn = w[k++] == "turn";
          double v[3] = {};
          if (!reals(turn ? 2 : 3, v)) return fail(line.number, "hue needs its numbers");
          h0 = v[0];
          if (turn) {
            hueCycles = v[1];
          } else {
            h1 = v[1];
            hueCycles = v[2];
          }
          haveHue = true;
        } else if (part == "bright") {
          double v[3] = {};
          if (!reals(3, v)) return fail(line.number, "bright needs LOW HIGH CYCLES");
          low = v[0];
          high = v[1];
          brightCycles = v[2];
          haveBright = true;
        } else if (part == "sat") {
          double v[1] = {};
          if (!reals(1, v)) return fail(line.number, "sat needs a value");
          sat = v[0];
          haveSat = true;
        } else {
          return fail(line.number, "unknown loop part: " + part);
        }
      }
      if (!haveHue || !haveBright || !haveSat)
        return fail(line.number, "loop needs hue, bright and sat");
      if (low < 0 || high > 1 || low > high || sat < 0 || sat > 1)
        return fail(line.number, "loop brightness and saturation must lie in 0..1");
      const double count = static_cast<double>(last - first + 1);
      for (long i = first; i <= last; ++i) {
        const double t = static_cast<double>(i - first) / count;
        const double hue = turn ? h0 + 360.0 * hueCycles * t
                                : h0 + (h1 - h0) * (0.5 - 0.5 * std::cos(2 * kPi * hueCycles * t));
        const double value = low + (high - low) * triangle(brightCycles * t);
        const Rgb c = hsv(hue, sat, value);
        if (!set(line.number, static_cast<int>(i), nearestOf(c.r * 63), nearestOf(c.g * 63),
                 nearestOf(c.b * 63)))
          return false;
      }
      sawContent = true;
    } else {
      return fail(line.number, "unknown palette line: " + line.text);
    }
  }
  if (!hasBase) {
    for (int i = 0; i < 256; ++i)
      if (!given.count(i))
        return fail(static_cast<int>(lines.size()), "entry " + std::to_string(i) + " not given");
  }
  return true;
}

}  // namespace

bool compilePaletteSource(const std::string& path, std::vector<uint8_t>& palette,
                          std::string& error) {
  std::array<int, 768> entries{};
  if (!compileInto(path, entries, 0, error)) return false;
  palette.assign(768, 0);
  for (size_t i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(entries[i]);
  return true;
}

}  // namespace wormdata
