// Compiles glyph text art into the font file.
#include "tools/wormdata/fontsource.h"

#include "tools/wormdata/sourcetext.h"

namespace wormdata {

// Turns each glyph's drawing into 8 column bytes appended to a local result, and stops at the
// first fault with its line in error. font is assigned only once the whole source has passed, so a
// failed call leaves it unchanged.
bool compileFontSource(const std::string& path, std::vector<uint8_t>& font, std::string& error) {
  std::vector<SourceLine> lines;
  if (!readSourceLines(path, lines, error)) return false;
  std::vector<uint8_t> result;
  auto fail = [&](int line, const std::string& fault) {
    error = faultAt(path, line, fault);
    return false;
  };
  size_t i = 0;
  while (i < lines.size()) {
    const SourceLine& head = lines[i];
    if (isBlankOrComment(head.text)) {
      ++i;
      continue;
    }
    const std::vector<std::string> words = splitWords(head.text);
    if (words[0] != "glyph") return fail(head.number, "expected \"glyph N\": " + head.text);
    // The font bytes hold no glyph numbers; placeFont reads glyph g from byte (g - 1) * 8, so a
    // gap would shift later glyphs. With 16 bytes compiled, the next must be 3.
    const long expected = static_cast<long>(result.size() / 8) + 1;
    long n = 0;
    if (words.size() < 2 || !parseNumber(words[1], 1, 255, n))
      return fail(head.number, "glyph needs its number");
    if (n != expected)
      return fail(head.number, "glyph " + std::to_string(n) + " out of order, expected " +
                                   std::to_string(expected));
    uint8_t columns[8] = {};
    for (int row = 0; row < 8; ++row) {
      // Rows inside a glyph are never skipped as blank or comment: eight spaces make an empty row.
      ++i;
      if (i >= lines.size()) return fail(head.number, "glyph has fewer than 8 rows");
      const SourceLine& art = lines[i];
      if (art.text.size() > 8)
        return fail(art.number, "glyph row wider than 8: \"" + art.text + "\"");
      if (art.text.size() < 8)
        return fail(art.number, "glyph row narrower than 8: \"" + art.text + "\"");
      for (int col = 0; col < 8; ++col) {
        const char c = art.text[static_cast<size_t>(col)];
        if (c == 'X' || c == '#') {
          // Row 1 drawn as ".XXXX..." sets bit 1 (value 2) in columns[1] to columns[4].
          columns[col] = static_cast<uint8_t>(columns[col] | (1u << row));
        } else if (c != '.' && c != ' ') {
          return fail(art.number, std::string("unknown glyph symbol '") + c + "'");
        }
      }
    }
    ++i;
    result.insert(result.end(), columns, columns + 8);
  }
  if (result.empty()) return fail(lastLineOf(lines), "no glyphs");
  font = result;
  return true;
}

}  // namespace wormdata
