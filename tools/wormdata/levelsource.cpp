// Level sources to level files and back.
#include "tools/wormdata/levelsource.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "play/cellcodes.h"
#include "tools/wormdata/sourcetext.h"

namespace wormdata {

// The index is the bit number: parseFlags sets bit b for the name at index b, and
// formatLevelSource tests the same bit, so moving a name changes what existing sources compile to.
// "timeLeft" at index 4 gives 1 << 4 = 16.
const char* const kFlagNames[8] = {"bgChoice", "bgPicture",   "paletteChoice", "paletteShift",
                                   "timeLeft", "wormCanStop", "cantSkipLevel", "invertedPalette"};

// The ranges give different characters, so parseLevelSource can build its symbol table by running
// this over the codes and turning the result round. No code may get '?', which the map keeps for
// cells without a symbol.
char defaultSymbol(uint8_t code) {
  if (code == 0) return '.';
  if (code == 1) return 'a';
  if (code == 2) return 'b';
  if (code == 3) return '#';
  if (code >= 4 && code <= 29) return static_cast<char>('A' + (code - 4));
  if (code >= 30 && code <= 39) return static_cast<char>('0' + (code - 30));
  // Lower case goes on from 'c' because 'a' and 'b' stand for codes 1 and 2: code 40 gives 'c' and
  // code 56 gives 's'. A code above 63 would run past 'z'.
  if (code >= 40 && code <= kCodeLastObstacle) return static_cast<char>('c' + (code - 40));
  return 0;
}

namespace {

// Header keys in canonical order; "start" takes two values, "flags" any number.
const char* const kKeys[] = {"world",      "pointNumber", "pointNeeded", "pointAdd",
                             "wormLength", "start",       "flags"};
// Must equal the length of kKeys, since it bounds the loops over it and sizes seenAt. A new key
// also needs its own branch in parseKey, where whatever is left over is stored as wormLength.
constexpr int kKeyCount = 7;

int keyIndex(const std::string& word) {
  for (int i = 0; i < kKeyCount; ++i)
    if (word == kKeys[i]) return i;
  return -1;
}

// A level source being parsed: the level so far, the line of each header key
// seen (0 when not yet), the symbols' codes (-1 when unknown), and the "?" cells
// that a cell line must set.
struct LevelParse {
  // The three references borrow the arguments of parseLevelSource, so a LevelParse must not
  // outlive that call.
  const std::string& path;
  const std::vector<std::string>& lines;
  std::string& error;
  Level result;
  std::array<int, kKeyCount> seenAt{};
  std::array<int, 256> symbols{};
  std::vector<std::pair<int, int>> placeholders;

  // The result is false in every case, so a parser can store the message and leave with one return
  // statement. The callers pass the false on, which makes the first fault the one reported.
  bool fail(int line, const std::string& fault) {
    error = faultAt(path, line, fault);
    return false;
  }

  // out is written only after the range check, so a bad word leaves the field as it was.
  bool byteValue(int line, const std::string& word, const std::string& what, uint8_t& out) {
    long v = 0;
    if (!parseNumber(word, 0, 255, v)) return fail(line, what + " value out of range: " + word);
    out = static_cast<uint8_t>(v);
    return true;
  }
};

using Words = std::vector<std::string>;

// Replaces the symbol's default for the whole map, as the header is read first: "legend # 7" makes
// each '#' a 7 instead of a 3. A later legend for the same symbol wins.
bool parseLegend(LevelParse& p, int lineNo, const Words& words) {
  if (words.size() != 3) return p.fail(lineNo, "legend needs a symbol and a code");
  const std::string& s = words[1];
  if (s.size() != 1 || s[0] <= ' ' || s[0] > '~')
    return p.fail(lineNo, "legend symbol must be one printable character: " + s);
  uint8_t code = 0;
  if (!p.byteValue(lineNo, words[2], "legend", code)) return false;
  p.symbols[static_cast<uint8_t>(s[0])] = code;
  return true;
}

// "flags" with no names is valid and gives 0. Names are joined with OR, so order and repeats do
// not matter: "flags bgChoice timeLeft" gives 1 | 16 = 17.
bool parseFlags(LevelParse& p, int lineNo, const Words& words) {
  uint8_t flags = 0;
  for (size_t w = 1; w < words.size(); ++w) {
    int bit = -1;
    for (int b = 0; b < 8; ++b)
      if (words[w] == kFlagNames[b]) bit = b;
    if (bit < 0) return p.fail(lineNo, "unknown flag: " + words[w]);
    flags = static_cast<uint8_t>(flags | (1u << bit));
  }
  p.result.header.flags = flags;
  return true;
}

// One header key's line; each key at most once.
bool parseKey(LevelParse& p, int lineNo, const Words& words) {
  const std::string& key = words[0];
  const int k = keyIndex(key);
  if (k < 0) return p.fail(lineNo, "unknown key: " + key);
  if (p.seenAt[static_cast<size_t>(k)] != 0)
    return p.fail(lineNo, "duplicate key " + key + " (first on line " +
                              std::to_string(p.seenAt[static_cast<size_t>(k)]) + ")");
  // Line numbers start at 1, so a stored line can't be mistaken for the 0 that means not seen.
  // parseHeader relies on this to find missing keys.
  p.seenAt[static_cast<size_t>(k)] = lineNo;
  LevelHeader& h = p.result.header;
  if (key == "flags") return parseFlags(p, lineNo, words);
  if (key == "start") {
    if (words.size() != 3) return p.fail(lineNo, "start needs two values");
    // The && stops at a bad first value, so its message is not overwritten by one about the
    // second.
    return p.byteValue(lineNo, words[1], "start", h.startX) &&
           p.byteValue(lineNo, words[2], "start", h.startY);
  }
  if (words.size() != 2) return p.fail(lineNo, key + " needs one value");
  // wormLength needs no test of its own: unknown keys, "flags" and "start" have already returned,
  // so it is the one key left.
  uint8_t* field = key == "world"         ? &h.world
                   : key == "pointNumber" ? &h.pointNumber
                   : key == "pointNeeded" ? &h.pointNeeded
                   : key == "pointAdd"    ? &h.pointAdd
                                          : &h.wormLength;
  return p.byteValue(lineNo, words[1], key, *field);
}

// The header up to and including "map"; i is left at the first map line.
bool parseHeader(LevelParse& p, size_t& i) {
  bool sawMap = false;
  for (; i < p.lines.size(); ++i) {
    const int lineNo = static_cast<int>(i) + 1;
    const std::string& text = p.lines[i];
    if (isBlankOrComment(text)) continue;
    const Words words = splitWords(text);
    if (words[0] == "map") {
      if (words.size() != 1) return p.fail(lineNo, "text after \"map\"");
      sawMap = true;
      // The break skips the loop's own ++i. Without this step parseMap would take the "map" line
      // for the first row.
      ++i;
      break;
    }
    // Legends bypass parseKey, which allows each key once, so a header may hold as many of them as
    // it needs.
    const bool ok =
        words[0] == "legend" ? parseLegend(p, lineNo, words) : parseKey(p, lineNo, words);
    if (!ok) return false;
  }
  if (!sawMap) return p.fail(static_cast<int>(p.lines.size()), "no \"map\" line");
  // i now stands one past the index of "map", which is that line's number counted from 1: with
  // "map" at index 9, i is 10. Missing keys are thus reported at the "map" line.
  for (int k = 0; k < kKeyCount; ++k)
    if (p.seenAt[static_cast<size_t>(k)] == 0)
      return p.fail(static_cast<int>(i), std::string("missing key ") + kKeys[k]);
  return true;
}

// The map: the next 38 lines as they stand. A "?" is a cell that a cell line sets.
bool parseMap(LevelParse& p, size_t& i) {
  const int endLine = static_cast<int>(p.lines.size());
  for (int y = 1; y <= kGridHeight; ++y, ++i) {
    if (i >= p.lines.size())
      return p.fail(endLine, "the map has " + std::to_string(y - 1) + " lines, not 38");
    const int lineNo = static_cast<int>(i) + 1;
    const std::string& row = p.lines[i];
    // The row is not trimmed here, so one trailing space makes 51 symbols and is a fault.
    if (row.size() != static_cast<size_t>(kGridWidth))
      return p.fail(lineNo, "map line has " + std::to_string(row.size()) + " symbols, not 50");
    for (int x = 1; x <= kGridWidth; ++x) {
      const char s = row[static_cast<size_t>(x - 1)];
      // The cast keeps the index in 0..255, because a byte above 127 is negative where char is
      // signed.
      const int code = p.symbols[static_cast<uint8_t>(s)];
      // The table is asked before '?' is tested, so a legend for '?' turns it into an ordinary
      // symbol that needs no cell line.
      if (code >= 0) {
        p.result.grid.at(x, y) = static_cast<uint8_t>(code);
      } else if (s == '?') {
        p.placeholders.emplace_back(x, y);
      } else {
        return p.fail(lineNo,
                      std::string("unknown symbol '") + s + "' in column " + std::to_string(x));
      }
    }
  }
  return true;
}

// After the map: cell lines and blank lines only. A comment is not allowed
// here, so that a map row too many ("#####...") cannot pass for one.
bool parseCellLines(LevelParse& p, size_t i) {
  // i is the index of the line after the map, which equals the number of the last map row counted
  // from 1.
  const int mapEndLine = static_cast<int>(i);
  // Used as a set: only the presence of a cell counts, not the bool.
  std::map<std::pair<int, int>, bool> setByCell;
  for (; i < p.lines.size(); ++i) {
    const int lineNo = static_cast<int>(i) + 1;
    if (p.lines[i].find_first_not_of(" \t") == std::string::npos) continue;
    const Words words = splitWords(p.lines[i]);
    if (words[0] != "cell") return p.fail(lineNo, "text after the map: " + p.lines[i]);
    if (words.size() != 4) return p.fail(lineNo, "cell needs X Y CODE");
    long x = 0, y = 0, code = 0;
    if (!parseNumber(words[1], 1, kGridWidth, x))
      return p.fail(lineNo, "cell x out of range: " + words[1]);
    if (!parseNumber(words[2], 1, kGridHeight, y))
      return p.fail(lineNo, "cell y out of range: " + words[2]);
    if (!parseNumber(words[3], 0, 255, code))
      return p.fail(lineNo, "cell value out of range: " + words[3]);
    // A cell line may also replace a cell that already has a symbol, and of two lines for one cell
    // the later wins.
    p.result.grid.at(static_cast<int>(x), static_cast<int>(y)) = static_cast<uint8_t>(code);
    setByCell[{static_cast<int>(x), static_cast<int>(y)}] = true;
  }
  for (const auto& [x, y] : p.placeholders)
    if (!setByCell.count({x, y}))
      return p.fail(mapEndLine - kGridHeight + y,
                    "unknown symbol '?' in column " + std::to_string(x) + " without a cell line");
  return true;
}

}  // namespace

bool parseLevelSource(const std::string& path, const std::vector<std::string>& lines, Level& level,
                      std::string& error) {
  LevelParse p{path, lines, error, {}, {}, {}, {}};
  // The braces above leave the table at 0, which is a valid code. Without the fill, unknown
  // characters would pass as code 0.
  p.symbols.fill(-1);
  // The defaults go in before the header is parsed, so that a legend can replace them.
  for (int code = 0; code <= kCodeLastObstacle; ++code)
    p.symbols[static_cast<uint8_t>(defaultSymbol(static_cast<uint8_t>(code)))] = code;
  size_t i = 0;
  if (!parseHeader(p, i) || !parseMap(p, i) || !parseCellLines(p, i)) return false;
  // Reached only when all three parts succeed, so a faulty source leaves the caller's level
  // unchanged.
  level = p.result;
  return true;
}

bool readLevelSource(const std::string& path, Level& level, std::string& error) {
  std::vector<SourceLine> lines;
  if (!readSourceLines(path, lines, error)) return false;
  std::vector<std::string> texts;
  texts.reserve(lines.size());
  // parseLevelSource counts lines by their position in this list, so none may be dropped here or
  // faults would name the wrong line.
  for (const SourceLine& l : lines) texts.push_back(l.text);
  return parseLevelSource(path, texts, level, error);
}

std::string formatLevelSource(const Level& level) {
  const LevelHeader& h = level.header;
  std::string out;
  out += "world " + std::to_string(h.world) + "\n";
  out += "pointNumber " + std::to_string(h.pointNumber) + "\n";
  out += "pointNeeded " + std::to_string(h.pointNeeded) + "\n";
  out += "pointAdd " + std::to_string(h.pointAdd) + "\n";
  out += "wormLength " + std::to_string(h.wormLength) + "\n";
  out += "start " + std::to_string(h.startX) + " " + std::to_string(h.startY) + "\n";
  // Written even when no bit is set, because parseHeader demands every key.
  out += "flags";
  for (int b = 0; b < 8; ++b)
    if (h.flags & (1u << b)) out += std::string(" ") + kFlagNames[b];
  out += "\nmap\n";
  for (int y = 1; y <= kGridHeight; ++y) {
    for (int x = 1; x <= kGridWidth; ++x) {
      const char s = defaultSymbol(level.grid.at(x, y));
      out += s != 0 ? s : '?';
    }
    out += "\n";
  }
  // Uses the same test as the map loop, so each '?' written there gets its cell line, as
  // parseCellLines requires.
  for (int x = 1; x <= kGridWidth; ++x)
    for (int y = 1; y <= kGridHeight; ++y)
      if (defaultSymbol(level.grid.at(x, y)) == 0)
        out += "cell " + std::to_string(x) + " " + std::to_string(y) + " " +
               std::to_string(level.grid.at(x, y)) + "\n";
  return out;
}

std::vector<uint8_t> encodeLevel(const Level& level) {
  const LevelFileBytes bytes = encodeLevelFile(level.header, level.grid);
  return {bytes.begin(), bytes.end()};
}

bool decodeLevel(const std::vector<uint8_t>& bytes, Level& level) {
  // Must come before the copy, which reads kLevelFileBytes bytes whatever the vector holds. On
  // false, level is left alone.
  if (bytes.size() < static_cast<size_t>(kLevelFileBytes)) return false;
  LevelFileBytes file{};
  std::copy(bytes.begin(), bytes.begin() + kLevelFileBytes, file.begin());
  decodeLevelFile(file, level.header, level.grid);
  return true;
}

}  // namespace wormdata
