// Compiles palette descriptions into palette files.
#include "tools/wormdata/palettesource.h"

#include <array>
#include <cmath>
#include <set>
#include <string>

#include "tools/wormdata/sourcetext.h"

namespace wormdata {

namespace {

// Turns a text description of a palette into 768 numbers, red, green and blue in 0..63 for each of
// 256 entries. Lines are read in order, and the first word picks a reader, except that anchors
// inside an open ramp are recognised first. The readers share one build state per source, which
// records the entries given and the open ramp. A base line compiles another source into the same
// array first, so the including source then overrides what it names. Reading stops at the first
// fault, which is reported with its path and line.
struct Rgb {
  double r = 0, g = 0, b = 0;
};

// Halves round away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
long nearestOf(double v) {
  return static_cast<long>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

// Splits the hue circle into six sectors of 60 degrees. In each, one component is full (c), one is
// partial (x) and one is zero; adding m then lifts all three so that the largest equals value. Hue
// 90 at full saturation and value gives hp 1.5 and x 0.5, hence (0.5, 1, 0).
Rgb hsv(double hueDegrees, double sat, double value) {
  double h = std::fmod(hueDegrees, 360.0);
  // fmod keeps the sign of its first operand, so a hue of -30 stays -30 and needs the full turn
  // added to become 330.
  if (h < 0) h += 360.0;
  const double c = value * sat;
  const double hp = h / 60.0;
  const double x = c * (1.0 - std::fabs(std::fmod(hp, 2.0) - 1.0));
  Rgb p;
  if (hp < 1)
    p = {c, x, 0};
  else if (hp < 2)
    p = {x, c, 0};
  else if (hp < 3)
    p = {0, c, x};
  else if (hp < 4)
    p = {0, x, c};
  else if (hp < 5)
    p = {x, 0, c};
  else
    p = {c, 0, x};
  const double m = value - c;
  return {p.r + m, p.g + m, p.b + m};
}

// Wave of period 1 that is 0 at whole numbers and 1 halfway between: 0.25 gives 0.5. Taking the
// floor also makes it work for negative u, where -0.25 gives 0.5 too.
double triangle(double u) {
  const double f = u - std::floor(u);
  return 1.0 - std::fabs(2.0 * f - 1.0);
}

constexpr double kPi = 3.14159265358979323846;

std::string formatBound(double v) { return std::to_string(static_cast<long>(v)); }

// Declared ahead because readBase and compileInto call each other.
bool compileInto(const std::string& path, std::array<int, 768>& entries, int depth,
                 const std::string& includedAt, std::string& error);

// One palette source being compiled into the entries: which entries it gave (each
// only once), whether it started from a base, and where an open ramp stands.
struct PaletteBuild {
  std::string path;
  // A reference to the one array that a source and its bases all write to; error is shared in the
  // same way.
  std::array<int, 768>& entries;
  int depth;
  std::string& error;
  // Belongs to this source alone, so an entry set by a base can be given again here, but only
  // once.
  std::set<int> given;
  bool hasBase = false;
  bool sawContent = false;
  bool inRamp = false;
  long lastIndex = -1, lastR = 0, lastG = 0, lastB = 0;  // the ramp's last anchor

  bool fail(int line, const std::string& fault) {
    error = faultAt(path, line, fault);
    return false;
  }

  // Expects an index in 0..255 and components already in range; it checks only for duplicates.
  bool set(int line, int index, long r, long g, long b) {
    if (given.count(index)) return fail(line, "entry " + std::to_string(index) + " given twice");
    given.insert(index);
    entries[static_cast<size_t>(index * 3)] = static_cast<int>(r);
    entries[static_cast<size_t>(index * 3 + 1)] = static_cast<int>(g);
    entries[static_cast<size_t>(index * 3 + 2)] = static_cast<int>(b);
    return true;
  }

  // "INDEX R G B" from the words at first.
  bool anchorOf(const std::vector<std::string>& w, size_t first, long& index, long& r, long& g,
                long& b, int line) {
    // Reads w[first] to w[first + 3] without a size check, so callers must first make sure that
    // those four words exist.
    if (!parseNumber(w[first], 0, 255, index))
      return fail(line, "palette index out of range: " + w[first]);
    if (!parseNumber(w[first + 1], 0, 63, r) || !parseNumber(w[first + 2], 0, 63, g) ||
        !parseNumber(w[first + 3], 0, 63, b))
      return fail(line, "colour component out of range 0..63");
    return true;
  }
};

using Words = std::vector<std::string>;

// A line that fails this test goes to the keyword readers instead, and that closes the ramp.
bool isRampAnchor(const PaletteBuild& p, const Words& w) {
  return p.inRamp && w.size() == 4 && w[0][0] >= '0' && w[0][0] <= '9';
}

// An anchor of a ramp: the entries since the last anchor are interpolated
// linearly and rounded.
bool readRampAnchor(PaletteBuild& p, int line, const Words& w) {
  long index = 0, r = 0, g = 0, b = 0;
  if (!p.anchorOf(w, 0, index, r, g, b, line)) return false;
  if (index <= p.lastIndex)
    return p.fail(line,
                  "ramp anchors must rise: " + w[0] + " after " + std::to_string(p.lastIndex));
  // The first anchor of a ramp has nothing to interpolate from. For later ones only the entries
  // strictly between are filled: red 0 at entry 10 and 63 at entry 14 give 16, 32 and 47 for
  // entries 11 to 13.
  if (p.lastIndex >= 0) {
    const long span = index - p.lastIndex;
    for (long i = p.lastIndex + 1; i < index; ++i) {
      const double f = static_cast<double>(i - p.lastIndex) / static_cast<double>(span);
      const auto between = [f](long from, long to) {
        return nearestOf(static_cast<double>(from) + f * static_cast<double>(to - from));
      };
      if (!p.set(line, static_cast<int>(i), between(p.lastR, r), between(p.lastG, g),
                 between(p.lastB, b)))
        return false;
    }
  }
  if (!p.set(line, static_cast<int>(index), r, g, b)) return false;
  p.lastIndex = index;
  p.lastR = r;
  p.lastG = g;
  p.lastB = b;
  return true;
}

bool readBase(PaletteBuild& p, int line, const Words& w) {
  // Compiling a base after other lines would overwrite their entries. A second base is refused
  // too, since the first one counts as content.
  if (p.sawContent) return p.fail(line, "base must come first");
  if (w.size() != 2) return p.fail(line, "base needs one file");
  // The source itself has depth 0, so a chain may hold up to five bases. The limit also ends the
  // recursion when a file names itself as its base.
  if (p.depth > 4) return p.fail(line, "bases nested too deep");
  if (!compileInto(besideFile(p.path, w[1]), p.entries, p.depth + 1, faultAt(p.path, line, "base"),
                   p.error))
    return false;
  p.hasBase = true;
  return true;
}

bool readRampStart(PaletteBuild& p, int line, const Words& w) {
  if (w.size() != 1) return p.fail(line, "text after \"ramp\"");
  p.inRamp = true;
  // Forgets the previous ramp's last anchor, so that the gap between two ramps is not
  // interpolated.
  p.lastIndex = -1;
  return true;
}

bool readEntry(PaletteBuild& p, int line, const Words& w) {
  if (w.size() != 5) return p.fail(line, "entry needs INDEX R G B");
  long index = 0, r = 0, g = 0, b = 0;
  if (!p.anchorOf(w, 1, index, r, g, b, line)) return false;
  return p.set(line, static_cast<int>(index), r, g, b);
}

// The parts of a loop line: the hue turning or swinging, the brightness wave and
// the saturation.
struct LoopShape {
  // With turn, the hue starts at h0 and runs on through hueCycles full circles, and h1 is unused.
  // Otherwise it swings from h0 to h1 and back hueCycles times.
  bool turn = true;
  double h0 = 0, h1 = 0, hueCycles = 1, low = 0.5, high = 1, brightCycles = 1, sat = 1;
};

// The bounds of a loop's numbers: wide enough for any loop, and narrow enough
// that every colour computed from them is a finite number.
constexpr double kMaxHueDegrees = 3600;
constexpr double kMaxCycles = 1000;

bool readLoopParts(PaletteBuild& p, int line, const Words& w, LoopShape& shape) {
  bool haveHue = false, haveBright = false, haveSat = false;
  // Skips the keyword, FIRST and LAST, which readLoop has already checked.
  size_t k = 3;
  // The next numbers of a part, each a decimal within its bound: 'h' a hue in
  // degrees, 'c' a count of cycles, 'u' a fraction 0..1.
  std::string fault;
  // Reads one number per letter of kinds, starting at word k, and moves k past them only on
  // success. On failure it leaves the message in fault for the caller to report.
  auto reals = [&](const char* part, const char* kinds, double* out) {
    const size_t count = std::char_traits<char>::length(kinds);
    if (k + count > w.size()) {
      fault = std::string(part) + " needs " + std::to_string(count) + " numbers";
      return false;
    }
    for (size_t n = 0; n < count; ++n) {
      const std::string& word = w[k + n];
      const double lo = kinds[n] == 'h' ? -kMaxHueDegrees : kinds[n] == 'c' ? -kMaxCycles : 0;
      const double hi = kinds[n] == 'h' ? kMaxHueDegrees : kinds[n] == 'c' ? kMaxCycles : 1;
      if (!parseReal(word, out[n])) {
        fault = std::string(part) + ": not a decimal number: " + word;
        return false;
      }
      if (out[n] < lo || out[n] > hi) {
        fault = std::string(part) + ": " + word + " is out of range " + formatBound(lo) + ".." +
                formatBound(hi);
        return false;
      }
    }
    k += count;
    return true;
  };
  while (k < w.size()) {
    const std::string part = w[k++];
    // The word after "hue" must select the form; otherwise the line ends up as an unknown loop
    // part.
    if (part == "hue" && k < w.size() && (w[k] == "turn" || w[k] == "wave")) {
      shape.turn = w[k++] == "turn";
      double v[3] = {};
      if (!reals("hue", shape.turn ? "hc" : "hhc", v)) return p.fail(line, fault);
      shape.h0 = v[0];
      if (shape.turn) {
        shape.hueCycles = v[1];
      } else {
        shape.h1 = v[1];
        shape.hueCycles = v[2];
      }
      haveHue = true;
    } else if (part == "bright") {
      double v[3] = {};
      if (!reals("bright", "uuc", v)) return p.fail(line, fault);
      shape.low = v[0];
      shape.high = v[1];
      shape.brightCycles = v[2];
      haveBright = true;
    } else if (part == "sat") {
      double v[1] = {};
      if (!reals("sat", "u", v)) return p.fail(line, fault);
      shape.sat = v[0];
      haveSat = true;
    } else {
      return p.fail(line, "unknown loop part: " + part);
    }
  }
  if (!haveHue || !haveBright || !haveSat) return p.fail(line, "loop needs hue, bright and sat");
  // The 'u' kind has already held each number to 0..1, so the case left to catch is a low above
  // the high, as in 0.8 and 0.2.
  if (shape.low < 0 || shape.high > 1 || shape.low > shape.high || shape.sat < 0 || shape.sat > 1)
    return p.fail(line, "loop brightness and saturation must lie in 0..1");
  return true;
}

bool readLoop(PaletteBuild& p, int line, const Words& w) {
  long first = 0, last = 0;
  if (w.size() < 3 || !parseNumber(w[1], 0, 255, first) || !parseNumber(w[2], 0, 255, last) ||
      last < first)
    return p.fail(line, "loop needs FIRST LAST within 0..255");
  LoopShape shape;
  if (!readLoopParts(p, line, w, shape)) return false;
  // Dividing by the number of entries keeps t below 1, so with whole cycles the colour after the
  // last entry would be the first one again. A loop over 16 to 31 with one hue turn ends 337.5
  // degrees on, not 360.
  const double count = static_cast<double>(last - first + 1);
  for (long i = first; i <= last; ++i) {
    const double t = static_cast<double>(i - first) / count;
    const double hue = shape.turn
                           ? shape.h0 + 360.0 * shape.hueCycles * t
                           : shape.h0 + (shape.h1 - shape.h0) *
                                            (0.5 - 0.5 * std::cos(2 * kPi * shape.hueCycles * t));
    // Each brightness cycle starts at low, peaks at high halfway through and falls back.
    const double value = shape.low + (shape.high - shape.low) * triangle(shape.brightCycles * t);
    const Rgb c = hsv(hue, shape.sat, value);
    if (!p.set(line, static_cast<int>(i), nearestOf(c.r * 63), nearestOf(c.g * 63),
               nearestOf(c.b * 63)))
      return false;
  }
  return true;
}

struct LineReader {
  const char* key;
  bool (*read)(PaletteBuild&, int, const Words&);
};
constexpr LineReader kLineReaders[] = {
    {"base", readBase}, {"ramp", readRampStart}, {"entry", readEntry}, {"loop", readLoop}};

// includedAt names the base line that led here ("" for the source itself), so
// that a base that cannot be read is reported at that line.
bool compileInto(const std::string& path, std::array<int, 768>& entries, int depth,
                 const std::string& includedAt, std::string& error) {
  std::vector<SourceLine> lines;
  if (!readSourceLines(path, lines, error)) {
    // Only a failure to read the file gets the base line as prefix; faults inside a base carry
    // that base's own path and line.
    if (!includedAt.empty()) error = includedAt + ": " + error;
    return false;
  }
  PaletteBuild p{path, entries, depth, error, {}};
  for (const SourceLine& line : lines) {
    if (isBlankOrComment(line.text)) continue;
    const Words w = splitWords(line.text);
    if (isRampAnchor(p, w)) {
      if (!readRampAnchor(p, line.number, w)) return false;
      continue;
    }
    // Must come before the reader runs, because readRampStart sets the flag again for a new ramp.
    p.inRamp = false;
    const LineReader* reader = nullptr;
    for (const LineReader& candidate : kLineReaders)
      if (w[0] == candidate.key) reader = &candidate;
    if (!reader) return p.fail(line.number, "unknown palette line: " + line.text);
    if (!reader->read(p, line.number, w)) return false;
    // Set only after the reader has succeeded, so that readBase can still see whether it is first.
    p.sawContent = true;
  }
  // Without a base, each of the 256 entries must be given here. With one, the base has passed this
  // same check or rests on a base that did.
  if (!p.hasBase) {
    for (int i = 0; i < 256; ++i)
      if (!p.given.count(i))
        return p.fail(lastLineOf(lines), "entry " + std::to_string(i) + " not given");
  }
  return true;
}

}  // namespace

// The palette is assigned only after the whole source compiles, so a failure leaves the caller's
// bytes as they were.
bool compilePaletteSource(const std::string& path, std::vector<uint8_t>& palette,
                          std::string& error) {
  std::array<int, 768> entries{};
  if (!compileInto(path, entries, 0, "", error)) return false;
  palette.assign(768, 0);
  for (size_t i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(entries[i]);
  return true;
}

}  // namespace wormdata
