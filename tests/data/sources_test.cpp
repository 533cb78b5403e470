// The font, palette and picture sources: the shipped ones against the rules
// the programs rely on, and the compilers' refusals.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "gfxcore/font.h"
#include "tests/data/datatestutil.h"
#include "tests/support/testsupport.h"
#include "tools/wormdata/canvas.h"
#include "tools/wormdata/fontsource.h"
#include "tools/wormdata/framesource.h"
#include "tools/wormdata/levelsource.h"
#include "tools/wormdata/palettesource.h"
#include "tools/wormdata/sourcetext.h"

using namespace wormdata;
using namespace datatest;

namespace {

// Compiles the shipped font and palettes from their sources and examines the resulting bytes, or
// draws and measures texts with them through the programs' own functions. The refusal tests go the
// other way: they write small faulty sources into a scratch directory and expect an error that
// names the place, first from the compiler functions directly and then from the command-line tool,
// which must also leave its directory as it found it. Nothing is kept from one test to the next.
// Within a drawing test the target buffer is shared by all cases and must be cleared before each.
std::string dataSource(const std::string& name) {
  return testsupport::sourceDir() + "/data/" + name;
}

// A source that does not compile is recorded as a failure, but the bytes come back all the same
// and may be too few for column(), which does not check its index.
std::vector<uint8_t> shippedFont() {
  std::vector<uint8_t> font;
  std::string error;
  EXPECT_TRUE(compileFontSource(dataSource("font/glyphs.txt"), font, error)) << error;
  return font;
}

// Glyphs count from 1 and take eight bytes, one for each column, whose bits are the rows. Column 3
// of glyph 2 is byte (2 - 1) * 8 + 3 = 11.
uint8_t column(const std::vector<uint8_t>& font, int g, int j) {
  return font[static_cast<size_t>((g - 1) * 8 + j)];
}

// The index of glyph g's last lit column, 0 when it has none.
int lastColumn(const std::vector<uint8_t>& font, int g) {
  // The scan goes through all eight columns, so an empty column inside a glyph does not end it. A
  // glyph with ink in column 0 alone also gives 0.
  int last = 0;
  for (int j = 0; j < 8; ++j)
    if (column(font, g, j) != 0) last = j;
  return last;
}

// The width the programs measure for a character, with the font placed as they load it.
int programWidth(const PlacedFont& font, char c) {
  PlacedFont copy = font;
  return glyphWidth(static_cast<uint8_t>(c), font.x, font.y, copy.strip.buffer());
}

TEST(Font, HoldsFortyGlyphsInTheProgramsNumbering) {
  const std::vector<uint8_t> font = shippedFont();
  EXPECT_EQ(font.size(), 40u * 8);
  // Both cases of a letter share one glyph. "!" falls on 33, within the digits' 27 to 36, so it
  // has no drawing of its own; the signs from "%" on follow the digits.
  const std::vector<std::pair<char, int>> numbering = {{'A', 1},  {'a', 1},   {'Z', 26}, {'z', 26},
                                                       {'0', 27}, {'9', 36},  {'!', 33}, {'%', 37},
                                                       {'&', 38}, {'\'', 39}, {'(', 40}};
  for (const auto& [ch, g] : numbering) EXPECT_EQ(glyphIndex(static_cast<uint8_t>(ch)), g) << ch;
}

TEST(Font, GlyphsStartAtColumnZeroAndStayNarrow) {
  const std::vector<uint8_t> font = shippedFont();
  // Six columns at most, but M and W (a V between two stems) and the at-sign take seven.
  for (int g = 1; g <= 40; ++g) {
    // Blank columns on the left would count towards the measured width and push the letters apart.
    EXPECT_NE(column(font, g, 0), 0) << "glyph " << g << " does not start at column 0";
    // The whole chain of comparisons decides between 6 and 5. These are column indexes, so 6
    // allows seven columns; 13 is M, 23 is W and 37 the at-sign, typed as "%".
    EXPECT_LE(lastColumn(font, g), g == 13 || g == 23 || g == 37 ? 6 : 5) << "glyph " << g;
  }
  // Letters and digits stand on row 7, the row of the full stop, and are all eight rows
  // high, so that the gaps between their strokes stay open when drawn thickened.
  for (int g = 1; g <= 36; ++g) {
    // Joining the columns with OR leaves one bit for each row that has ink anywhere, so the two
    // outer bits tell whether the glyph reaches both the first and the last row.
    uint8_t rows = 0;
    for (int j = 0; j < 8; ++j) rows = static_cast<uint8_t>(rows | column(font, g, j));
    EXPECT_NE(rows & 0x01, 0) << "glyph " << g;
    EXPECT_NE(rows & 0x80, 0) << "glyph " << g;
  }
  // The measured width is the index of the last inked column, one less than the number of columns:
  // M fills seven and measures 6, while the colon fills one and measures 0.
  const std::vector<std::pair<char, int>> widths = {
      {'I', 2}, {'M', 6}, {'W', 6}, {'N', 5}, {'Y', 5}, {'1', 4}, {'0', 4}, {'%', 6}, {'(', 0}};
  const PlacedFont placed = placeFont(font);
  for (const auto& [ch, w] : widths) EXPECT_EQ(programWidth(placed, ch), w) << ch;
}

TEST(Font, MarksLookAsTheTextsMeanThem) {
  const std::vector<uint8_t> font = shippedFont();
  // "&" is a dash: one row of ink. "(" is a colon: one column, two dots.
  uint8_t dashRows = 0;
  // Ink from all the columns is joined, so a single bit left over means that it all lies in one
  // row.
  for (int j = 0; j < 8; ++j) dashRows = static_cast<uint8_t>(dashRows | column(font, 38, j));
  EXPECT_EQ(__builtin_popcount(dashRows), 1);
  // With the first column inked as well, the dash spans at least three columns and cannot be taken
  // for a dot.
  EXPECT_GE(lastColumn(font, 38), 2);
  // This looks at the first column alone; that the colon has no other column follows from its
  // measured width of 0 in the test above.
  EXPECT_EQ(__builtin_popcount(column(font, 40, 0)), 2);
}

// The longest texts of each screen, drawn with the programs' own text functions from
// the shipped font, stay inside the room their screen gives them.
class FontOnScreens : public testsupport::ScratchTest {
 protected:
  // The base class must be set up first, since the font file is written to a relative path and
  // belongs in the scratch directory.
  void SetUp() override {
    ScratchTest::SetUp();
    testsupport::writeFile("temp.gly", shippedFont());
    // The font is placed at 0, 0 in the strip, and the draw and measure calls below pass the same
    // 0, 0; change them together.
    loadFont("temp.gly", 0, 0, strip_.data());
  }
  // The first and last column that the drawing inked.
  std::pair<int, int> inked() const {
    // The start values lie outside the screen on either side, so the first inked pixel replaces
    // both. A target without ink gives 320 and -1.
    int first = 320, last = -1;
    for (int i = 0; i < kScreenBytes; ++i)
      if (target_[static_cast<size_t>(i)] != 0) {
        // The remainder drops the row, so ink of all rows falls onto one line of columns. Ink one
        // step past column 319 would count as column 0 of the next row and so fall below the
        // room's left limit.
        first = std::min(first, i % 320);
        last = std::max(last, i % 320);
      }
    return {first, last};
  }
  std::vector<uint8_t> strip_ = std::vector<uint8_t>(65536, 0);
  std::vector<uint8_t> target_ = std::vector<uint8_t>(65536, 0);
};

TEST_F(FontOnScreens, LongestTextsFitTheirRoom) {
  // The plain variants take no scale, so scaleX and scaleY are ignored for them; At and AtPlain
  // ignore right.
  enum Draw { Centred, At, CentredPlain, AtPlain };
  struct Case {
    const char* where;
    const char* text;
    Draw draw;
    // For the centred kinds left and right are the bounds between which the text is centred. They
    // are arguments of the drawing, not the limits the result is checked against.
    int16_t left, right, spacing, scaleX, scaleY;  // left is x for At and AtPlain
    int lo, hi;                                    // the room: columns lo .. hi
  };
  // The texts and numbers must match what the screens pass, or a case proves nothing about its
  // screen. For the panel, lo is 262 + 3 = 265, which leaves the glow its three columns.
  const Case cases[] = {
      // Help and about: inside the glass frame, clear of its bevel.
      {"help", "must use debug then save.", Centred, 0, 319, 5, 1, 1, 8, 311},
      {"help", "for more info contect me", Centred, 0, 319, 5, 1, 1, 8, 311},
      {"help", "at zorvik%example.com", Centred, 0, 319, 5, 1, 1, 8, 311},
      {"about", "made by the zorvik project", Centred, 0, 319, 5, 1, 1, 8, 311},
      {"help", "help", Centred, 0, 319, 5, 2, 2, 8, 311},
      {"menu", "zorvik the worm", Centred, 0, 319, 4, 2, 2, 8, 311},
      {"options", "use the keys to select", At, 12, 0, 6, 1, 1, 12, 316},
      {"options", "3d fx&disable", At, 12, 0, 6, 2, 2, 12, 316},
      {"loading", "loading", Centred, 0, 319, 4, 3, 2, 8, 311},
      // The retry remark stands over the field, x 5 .. 254.
      {"retry", "worms have spelling mistakes", Centred, 5, 250, 3, 1, 1, 5, 254},
      {"retry", "ask me about dusk tangelo", Centred, 5, 250, 3, 1, 1, 5, 254},
      {"ending", "well done", Centred, 0, 319, 5, 3, 3, 8, 311},
      {"ending", "no it is not the end", Centred, 0, 319, 5, 1, 2, 8, 311},
      // The play panel's time box, x 262 .. 313; the glow reaches 3 columns left.
      {"panel", "time", Centred, 262, 313, 3, 1, 1, 265, 313},
      {"panel", "left", Centred, 262, 313, 2, 1, 1, 265, 313},
      // The grid editor's tool buttons (258 .. 297) and its "save" and "load" boxes.
      {"tools", "start", CentredPlain, 258, 296, 1, 1, 1, 259, 296},
      {"tools", "p&o", CentredPlain, 258, 296, 1, 1, 1, 259, 296},
      {"tools", "save", AtPlain, 269, 0, 1, 1, 1, 269, 310},
      {"tools", "load", AtPlain, 268, 0, 1, 1, 1, 268, 310},
      // The header editor's labels end before the step boxes at x 180.
      {"header", "point.number(", At, 12, 0, 3, 1, 1, 12, 179},
      {"header", "start.posion(", At, 12, 0, 3, 1, 1, 12, 179},
  };
  for (const Case& c : cases) {
    // inked() looks at the whole screen, so ink left by the case before would widen the result of
    // this one.
    std::fill(target_.begin(), target_.end(), 0);
    uint8_t* font = strip_.data();
    uint8_t* target = target_.data();
    switch (c.draw) {
      case Centred:
        drawTextCentred(c.text, 0, 0, c.left, c.right, 50, c.spacing, c.scaleX, c.scaleY, 1, font,
                        target);
        break;
      case At:
        drawTextScaled(c.text, 0, 0, c.left, 50, c.spacing, c.scaleX, c.scaleY, 1, font, target);
        break;
      case CentredPlain:
        drawTextCentredPlain(c.text, 0, 0, c.left, c.right, 50, c.spacing, 1, font, target);
        break;
      case AtPlain: drawTextPlain(c.text, 0, 0, c.left, 50, c.spacing, 1, font, target); break;
    }
    const auto [first, last] = inked();
    EXPECT_GE(first, c.lo) << c.where << ": " << c.text;
    EXPECT_LE(last, c.hi) << c.where << ": " << c.text;
  }
}

// The typed lines are centred by the bold measure at spacing 2, which is also what the
// writer advances: standard briefings between 5 and 250, the five-worm scene across the
// screen; the level list's status bar ends at x 314.
TEST_F(FontOnScreens, TypedLinesAndTheStatusBarFit) {
  uint8_t* font = strip_.data();
  // 245 is the room between columns 5 and 250.
  EXPECT_LE(measureTextBold("this is going to be LONG", 0, 0, 2, font), 245);
  EXPECT_LE(measureTextBold("time is at the essence", 0, 0, 2, font), 245);
  EXPECT_LE(measureTextBold("TRY TO PRESS SPACE IT WILL STOP", 0, 0, 2, font), 319);
  // The drawing returns how far it advanced, and the second text starts 20 columns after that: an
  // advance of 60 puts it at 25 + 60 + 20 = 105.
  const int16_t first = drawTextBold("level(39", 0, 0, 25, 184, 3, 1, font, target_.data());
  const int16_t second = drawTextBold("max&level(39", 0, 0, static_cast<int16_t>(25 + first + 20),
                                      184, 3, 1, font, target_.data());
  // The sum is the column where the second text ends, counted from the left edge of the screen.
  EXPECT_LE(25 + first + 20 + second, 314);
}

class SourceRefusals : public testsupport::ScratchTest {};

// A source text the compiler refuses: the message names the file, the line and
// what is wrong with it.
struct Refusal {
  const char* name;
  std::string text;
  // Counted from 1, as the message prints it. A fault that shows at the end of a block or file has
  // its own rule: a short glyph is reported at its header, a missing palette entry at the last
  // line.
  int line;
  // A part of the message that tells this fault from others, so the rest of the wording may
  // change.
  const char* fragment;
};

using Compiler = bool (*)(const std::string&, std::vector<uint8_t>&, std::string&);

// Compiles each case's text as file; every one must be refused with its message.
template <size_t N>
void expectRefusals(const std::string& file, Compiler compile, const Refusal (&cases)[N]) {
  // The array is taken by reference so that its length is deduced. The same file name is written
  // anew for each case, and a case that fails does not keep the later ones from running.
  for (const Refusal& c : cases) {
    writeText(file, c.text);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(compile(file, bytes, error)) << c.name;
    // The message must begin with the place, for example "font.txt:2: "; searching backwards from
    // position 0 can match nowhere but at the start.
    EXPECT_EQ(error.rfind(file + ":" + std::to_string(c.line) + ": ", 0), 0u)
        << c.name << ": " << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.name << ": " << error;
  }
}

TEST_F(SourceRefusals, FontFaultsNameTheLine) {
  std::string rows;
  for (int r = 0; r < 8; ++r) rows += "X.......\n";
  const Refusal cases[] = {
      {"row of 9", "glyph 1 A\n" + std::string("X........\n") + rows.substr(9), 2, "wider than 8"},
      {"seven rows", "glyph 1 A\n" + rows.substr(9), 1, "fewer than 8"},
      {"out of order", "glyph 2 B\n" + rows, 1, "out of order"},
      {"unknown symbol", "glyph 1 A\n" + rows.substr(0, 18) + "X..o....\n" + rows.substr(27), 4,
       "'o'"},
      {"no glyph header", "X.......\n", 1, "expected"},
  };
  expectRefusals("font.txt", compileFontSource, cases);
}

TEST_F(SourceRefusals, PaletteFaultsNameTheLine) {
  const Refusal cases[] = {
      {"component 64", "ramp\n0 0 0 0\n255 63 64 63\n", 3, "out of range 0..63"},
      {"entry missing", "ramp\n0 0 0 0\n254 63 63 63\n", 3, "entry 255 not given"},
      {"falling anchors", "ramp\n0 0 0 0\n2 1 1 1\nramp\n9 0 0 0\n3 0 0 0\n", 6, "must rise"},
      {"entry twice", "ramp\n0 0 0 0\n255 1 1 1\nentry 7 1 2 3\n", 4, "given twice"},
      {"unknown line", "shade 3\n", 1, "unknown palette line"},
      {"loop without brightness", "loop 0 255 hue turn 0 1 sat 1\n", 1,
       "needs hue, bright and sat"},
  };
  expectRefusals("pal.txt", compilePaletteSource, cases);
}

TEST_F(SourceRefusals, PictureFaultsNameTheLine) {
  // A fault on the second line follows a correct first one, which shows that lines are counted and
  // not just reported as 1. The column 320 is the first one past the screen.
  const Refusal cases[] = {
      {"unknown command", "fill 0 0 10 10 3\nsplash 1 2\n", 2, "unknown command"},
      {"x outside the screen", "fill 0 0 320 10 3\n", 1, "out of range: 320"},
      {"text before font", "text 1 1 1 1 1 43 \"score\"\n", 1, "before font"},
      {"unclosed quote", "fill 0 0 1 1 3\ntext 1 1 1 1 1 43 \"score\n", 2, "unclosed quote"},
      {"missing numbers", "bevel 1 2 3\n", 1, "wrong arguments"},
  };
  expectRefusals("pic.txt", compilePictureSource, cases);
}

// What a tool run finds in its directory: a file with its bytes, a directory or a pipe.
struct Placed {
  enum Kind { File, Directory, Pipe };
  std::string name;
  std::string bytes;
  // Files are the common case, so a name and its bytes are enough to describe one.
  Kind kind = File;
};

Placed directoryAt(const std::string& name) { return {name, "", Placed::Directory}; }
Placed pipeAt(const std::string& name) { return {name, "", Placed::Pipe}; }

// The level is a correct one, so the check that uses it gets past decoding and fails on the world
// picture. The bytes are turned into a string because Placed carries its contents that way.
std::string arenaLevelBytes() {
  Level level;
  std::string error;
  EXPECT_TRUE(parseLevelSource("arena", arenaSource(), level, error)) << error;
  const std::vector<uint8_t> bytes = encodeLevel(level);
  return std::string(bytes.begin(), bytes.end());
}

// Each refusal names the file and, for a source, the line; exits 1; and writes
// nothing: the earlier output "c/out" stays as it was and no other file appears.
TEST_F(SourceRefusals, TheToolRefusesAndWritesNothing) {
  const std::string data = WORM_DATA_DIR;
  const std::string font = dataSource("font/glyphs.txt");
  // Gives all 256 entries, so a palette built on it is complete and the one fault left is in the
  // loop line.
  const std::string fullPalette = "ramp\n0 0 0 0\n255 63 63 63\n";
  auto loop = [&](const std::string& parts) {
    return std::vector<Placed>{{"full.txt", fullPalette},
                               {"pal.txt", "base full.txt\nloop 1 254 " + parts + "\n"}};
  };
  // Paths in the arguments start at the scratch directory, but a name inside a source is looked up
  // beside that source: "font f" in c/pic.txt means c/f. Files are placed in the order listed, so
  // a directory must come before what lies in it, as with data and data/zor1.1.
  const struct {
    const char* name;
    std::vector<Placed> files;
    std::string arguments;
    std::string fault;
  } cases[] = {
      // Picture sources.
      {"a line that starts with a quote",
       {{"pic.txt", "fill 0 0 9 9 3\n\"score\"\n"}},
       "picture c/pic.txt c/out",
       "c/pic.txt:2: a quoted text without a command"},
      {"a line that is a quote",
       {{"pic.txt", "\"\n"}},
       "picture c/pic.txt c/out",
       "c/pic.txt:1: unclosed quote"},
      {"an empty picture",
       {{"pic.txt", ""}},
       "picture c/pic.txt c/out",
       "c/pic.txt:1: no drawing commands"},
      {"a picture cut before it draws",
       {{"pic.txt", "# the frame\nfont " + font + "\n"}},
       "picture c/pic.txt c/out",
       "c/pic.txt:2: no drawing commands"},
      {"a picture cut inside a line",
       {{"pic.txt", "fill 0 0 9 9 3\nfill 5 5 254 194 22"}},
       "picture c/pic.txt c/out",
       "c/pic.txt:2: the last line has no line break"},
      {"a picture that is a directory",
       {directoryAt("pic.txt")},
       "picture c/pic.txt c/out",
       "c/pic.txt: is a directory"},
      {"a picture that is a pipe",
       {pipeAt("pic.txt")},
       "picture c/pic.txt c/out",
       "c/pic.txt: is not a regular file"},
      {"a picture's font that is a directory",
       {{"pic.txt", "font f\nfill 0 0 1 1 3\n"}, directoryAt("f")},
       "picture c/pic.txt c/out",
       "c/pic.txt:1: font: c/f: is a directory"},
      // Palette sources.
      {"a hue of nan", loop("hue turn nan 1 bright 0.5 1 1 sat 1"), "palette c/pal.txt c/out",
       "c/pal.txt:2: hue: not a decimal number: nan"},
      {"a brightness of inf", loop("hue turn 0 1 bright 0.5 inf 1 sat 1"),
       "palette c/pal.txt c/out", "c/pal.txt:2: bright: not a decimal number: inf"},
      {"a saturation of nan", loop("hue turn 0 1 bright 0.5 1 1 sat nan"),
       "palette c/pal.txt c/out", "c/pal.txt:2: sat: not a decimal number: nan"},
      {"turns with an exponent", loop("hue turn 0 1e308 bright 0.5 1 1 sat 1"),
       "palette c/pal.txt c/out", "c/pal.txt:2: hue: not a decimal number: 1e308"},
      {"a hue out of range", loop("hue wave 120 99999 1 bright 0.5 1 1 sat 1"),
       "palette c/pal.txt c/out", "c/pal.txt:2: hue: 99999 is out of range -3600..3600"},
      {"brightness cycles out of range", loop("hue turn 0 1 bright 0.5 1 5000 sat 1"),
       "palette c/pal.txt c/out", "c/pal.txt:2: bright: 5000 is out of range -1000..1000"},
      {"a saturation below 0", loop("hue turn 0 1 bright 0.5 1 1 sat -0.5"),
       "palette c/pal.txt c/out", "c/pal.txt:2: sat: -0.5 is out of range 0..1"},
      {"a base that is a directory",
       {{"pal.txt", "base sub\n"}, directoryAt("sub")},
       "palette c/pal.txt c/out",
       "c/pal.txt:1: base: c/sub: is a directory"},
      // The level count.
      {"a count of 256",
       {{"count.txt", "# levels\n256\n"}},
       "count c/count.txt c/out",
       "c/count.txt:2: level count out of range"},
      {"a count of 256 given as the number",
       {},
       "count 256 c/out",
       "count: level count out of range 0..255: 256"},
      // Includes and other sources.
      {"a directory as include",
       {{"w.txt", "include sub\n"}, directoryAt("sub")},
       "world c/w.txt c/out",
       "c/w.txt:1: cannot include \"sub\": c/sub: is a directory"},
      {"a level source that is a directory",
       {directoryAt("lev.txt")},
       "level c/lev.txt c/out",
       "c/lev.txt: is a directory"},
      {"a font source that is a directory",
       {directoryAt("f.txt")},
       "font c/f.txt c/out",
       "c/f.txt: is a directory"},
      {"a source longer than any",
       {{"lev.txt", std::string(kMaxSourceBytes + 1, '\n')}},
       "level c/lev.txt c/out",
       "c/lev.txt: longer than 16777216 bytes"},
      // Levels, pictures and palettes read whole.
      {"a directory as the level checked",
       {directoryAt("lev")},
       "check c/lev --data " + data,
       "c/lev: is a directory"},
      {"a directory as the level's world picture",
       {{"lev", arenaLevelBytes()}, directoryAt("data"), directoryAt("data/zor1.1")},
       "check c/lev --data c/data",
       "c/lev: no world picture c/data/zor1.1"},
      {"a directory as the picture drawn",
       {directoryAt("pic")},
       "render-picture c/pic --palette " + data + "/zorpal.pal c/out",
       "c/pic: is a directory"},
      {"a directory as the palette",
       {directoryAt("pal")},
       "render-picture " + data + "/temp.tmp --palette c/pal c/out",
       "c/pal: is a directory"},
  };
  namespace fs = std::filesystem;
  for (const auto& c : cases) {
    // Each case starts from an empty directory, so the files of one cannot satisfy or disturb the
    // next.
    fs::remove_all("c");
    fs::create_directory("c");
    // Collects what the case itself puts there, beginning with the earlier output, for the
    // comparison after the run.
    std::set<std::string> before = {"c/out"};
    writeText("c/out", "earlier output");
    for (const Placed& f : c.files) {
      const std::string at = "c/" + f.name;
      before.insert(at);
      // The pipe has no writer, and an ordinary open for reading would wait for one. A tool that
      // opened it that way would hang here instead of failing, so it has to look at the kind of
      // file first.
      if (f.kind == Placed::Directory)
        fs::create_directory(at);
      else if (f.kind == Placed::Pipe)
        ASSERT_EQ(mkfifo(at.c_str(), 0600), 0) << c.name;
      else
        writeText(at, f.bytes);
    }
    const ToolRun run = runTool(c.arguments);
    EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.err;
    // The fault may stand anywhere in the error output, since the tool can print more around it.
    EXPECT_NE(run.err.find(c.fault), std::string::npos) << c.name << ": " << run.err;
    // The listing below compares names alone, so the contents of the old output need this check of
    // their own.
    EXPECT_EQ(readText("c/out"), "earlier output") << c.name;
    // Listed with all subdirectories, so a temporary file left beside the output or deeper down
    // shows as an extra name, and a removed input as a missing one.
    std::set<std::string> after;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator("c"))
      after.insert(e.path().string());
    EXPECT_EQ(after, before) << c.name;
  }
}

// ---- Palettes --------------------------------------------------------------------

struct Colour {
  int r, g, b;
  // The weights add up to 1 and components end at 63, so the result runs from 0 for black to 1 for
  // white; pure red at 63 gives 0.299.
  double luminance() const { return (0.299 * r + 0.587 * g + 0.114 * b) / 63.0; }
  bool operator==(const Colour&) const = default;
};

// Returns the entries in order, three bytes to a colour. A source that does not compile is
// recorded as a failure and can give a short or empty list, and the callers index without a check.
std::vector<Colour> shippedPalette(const std::string& name) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(compilePaletteSource(dataSource("palettes/" + name + ".txt"), bytes, error)) << error;
  std::vector<Colour> entries;
  // Written as i + 2 < size because size - 2 would wrap round to a huge number for an empty
  // palette.
  for (size_t i = 0; i + 2 < bytes.size(); i += 3)
    entries.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
  return entries;
}

TEST(Palettes, EveryComponentIsASixBitValueAndEntryZeroIsBlack) {
  for (const char* name : {"zorpal", "zorpal1", "zorpfx", "zorpfx1"}) {
    const std::vector<Colour> p = shippedPalette(name);
    // Stops the test before p[0] is read from an empty list.
    ASSERT_EQ(p.size(), 256u) << name;
    for (const Colour& c : p) {
      EXPECT_LE(c.r, 63) << name;
      EXPECT_LE(c.g, 63) << name;
      EXPECT_LE(c.b, 63) << name;
    }
    EXPECT_EQ(p[0], (Colour{0, 0, 0})) << name;
  }
}

TEST(Palettes, StandardRampsBrightenUpward) {
  const std::vector<Colour> p = shippedPalette("zorpal");
  // Halos walk down 0..48 and the worm balls run over 49..82: no step may darken.
  for (int i = 1; i <= 48; ++i) EXPECT_GE(p[i].luminance(), p[i - 1].luminance()) << i;
  // Starts at 50, so entry 49 is not compared with 48: the worm's ramp begins anew and may be
  // darker than the end of the halo's.
  for (int i = 50; i <= 82; ++i) EXPECT_GE(p[i].luminance(), p[i - 1].luminance()) << i;
  // Here each step must be brighter, not just as bright, so no two neighbours in 224 to 239 look
  // the same.
  for (int i = 225; i <= 239; ++i) EXPECT_GT(p[i].luminance(), p[i - 1].luminance()) << i;
  EXPECT_EQ(p[192], p[191]);
  EXPECT_GT(p[82].luminance(), 0.95);  // the highlight of the worm balls
  // Comparing red with blue is enough to tell the warm entries from the cold ones without fixing
  // their exact colours.
  for (int i = 249; i <= 252; ++i) EXPECT_GT(p[i].r, p[i].b) << "fire " << i;
  for (int i = 253; i <= 255; ++i) EXPECT_GT(p[i].b, p[i].r) << "water " << i;
}

TEST(Palettes, SecondSchemeKeepsTheSharedEntries) {
  const std::vector<Colour> a = shippedPalette("zorpal"), b = shippedPalette("zorpal1");
  // The two single entries lie outside the ranges added below. Entry 166 sits in the middle of the
  // retinted part, so a change to that part has to leave it alone.
  std::vector<int> kept = {120, 166};
  for (int i = 0; i <= 111; ++i) kept.push_back(i);
  for (int i = 224; i <= 239; ++i) kept.push_back(i);
  for (int i = 249; i <= 255; ++i) kept.push_back(i);
  for (int i : kept) EXPECT_EQ(a[static_cast<size_t>(i)], b[static_cast<size_t>(i)]) << i;
  // Counts the entries from 128 to 223 that differ between the schemes. Of these 96, entry 166 is
  // kept, so 95 is the most there can be and more than 80 are asked for.
  int retinted = 0;
  for (int i = 128; i <= 223; ++i)
    retinted += a[static_cast<size_t>(i)] == b[static_cast<size_t>(i)] ? 0 : 1;
  EXPECT_GT(retinted, 80);
  // Briefing texts typed under this palette stay light.
  for (int i : {116, 135, 150, 152, 156, 172, 177, 188, 191, 204, 220})
    EXPECT_GT(b[static_cast<size_t>(i)].luminance(), 0.3) << i;
}

TEST(Palettes, CyclingPairFormsAClosedSmoothLoop) {
  for (const char* name : {"zorpfx", "zorpfx1"}) {
    const std::vector<Colour> p = shippedPalette(name);
    // Entry 255 stands outside the loop, which runs over 1 to 254, and stays black like entry 0.
    EXPECT_EQ(p[255], (Colour{0, 0, 0})) << name;
    int worstStep = 0;
    for (int i = 1; i <= 254; ++i) {
      EXPECT_GE(p[static_cast<size_t>(i)].luminance(), 0.2) << name << " " << i;
      // Closing the ring makes the step from 254 back to 1 count like any other: after 253 comes
      // 254, after 254 comes 1. A jump there would show as a seam travelling through the picture
      // while the colours cycle.
      const Colour& next = p[static_cast<size_t>(i == 254 ? 1 : i + 1)];  // 254 is followed by 1
      const Colour& c = p[static_cast<size_t>(i)];
      // The largest change of a single component is kept, not the sum of the three: a step of 3, 8
      // and 1 counts as 8 and just passes.
      worstStep = std::max(
          {worstStep, std::abs(next.r - c.r), std::abs(next.g - c.g), std::abs(next.b - c.b)});
    }
    EXPECT_LE(worstStep, 8) << name;
  }
}

}  // namespace
