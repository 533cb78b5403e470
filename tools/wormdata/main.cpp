// wormdata: compiles the readable data sources into the game's data files, turns
// level files back into text, checks levels and draws review pictures and icons.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.h"
#include "platform/version.h"
#include "play/cellcodes.h"
#include "play/playstate.h"
#include "tools/wormdata/campaignlevel.h"
#include "tools/wormdata/fontsheet.h"
#include "tools/wormdata/fontsource.h"
#include "tools/wormdata/framesource.h"
#include "tools/wormdata/glyphdistance.h"
#include "tools/wormdata/icon.h"
#include "tools/wormdata/levelsource.h"
#include "tools/wormdata/menucontrast.h"
#include "tools/wormdata/palettesource.h"
#include "tools/wormdata/playability.h"
#include "tools/wormdata/render.h"
#include "tools/wormdata/sourcetext.h"
#include "tools/wormdata/worldsource.h"

using namespace wormdata;

namespace {

// A command: its name, its arguments as the usage shows them, what it does, how
// many plain arguments it takes and may take besides, the option it needs ("" for
// none) and the other options it allows ("--scale", "--secret-route").
struct Command {
  std::string_view name;
  std::string_view arguments;
  std::string_view what;
  // main checks the number of plain arguments against this before it uses args by index, so it
  // must cover the highest index the command's branch reads without a test.
  size_t plain;
  size_t optional;  // plain arguments that may follow
  std::string_view required;
  // takeOptions compares the whole string with the word typed, so it can hold one option name. Two
  // names in one string would match neither.
  std::string_view allowed;
};

// A new row also needs a branch in main: a name without one falls through to the font sheet at the
// end.
constexpr Command kCommands[] = {
    {"level", "SRC OUT", "level source -> level file", 2, 0, "", ""},
    {"unlevel", "FILE", "level file -> level source on stdout", 1, 0, "", ""},
    {"font", "SRC OUT", "glyph art -> temp.gly", 2, 0, "", ""},
    {"palette", "SRC OUT", "palette description -> .pal", 2, 0, "", ""},
    {"picture", "SRC OUT", "drawing commands -> picture file", 2, 0, "", ""},
    {"world", "SRC OUT", "world source -> world picture", 2, 0, "", ""},
    {"count", "SRC|N OUT", "level count -> mapedit.dat", 2, 0, "", ""},
    {"check", "LEVEL --data DIR [--secret-route]", "the editor's rules, reach and time", 1, 0,
     "--data", "--secret-route"},
    {"render-level", "LEVEL --data DIR OUT.png [--scale N]", "a level as play shows it", 2, 0,
     "--data", "--scale"},
    {"render-world", "WORLD --palette PAL OUT.png [--scale N]", "a world picture's tiles", 2, 0,
     "--palette", "--scale"},
    {"render-picture", "PICTURE --palette PAL OUT.png [--scale N]", "a picture file", 2, 0,
     "--palette", "--scale"},
    {"font-sheet", "--data DIR OUT.png [--scale N]", "the font as every screen draws it", 1, 0,
     "--data", "--scale"},
    {"glyph-distance", "--data DIR [OUT.png] [--scale N]",
     "how far apart the glyphs look on the help screen", 0, 1, "--data", "--scale"},
    {"menu-contrast", "--data DIR [OUT.png] [--scale N]",
     "how the menu's entries stand out from its patterns", 0, 1, "--data", "--scale"},
    {"icon", "WORLD PAL SIZE OUT.png [TILES]", "world tiles -> square icon", 4, 1, "", ""},
    {"put-level", "LEVEL N [--game-dir DIR]", "check LEVEL, make it campaign level N", 2, 0, "",
     "--game-dir"},
    {"restore-level", "N [--game-dir DIR]", "campaign level N as shipped again", 1, 0, "",
     "--game-dir"},
};

std::string help() {
  constexpr size_t kColumn = 40;
  std::string text =
      "Usage: wormdata COMMAND ARGUMENT...\n"
      "Compiles the readable data sources into the game's data files, turns level files\n"
      "back into text, checks levels and draws review pictures and icons (PNG).\n"
      "\n";
  for (const Command& c : kCommands) {
    std::string line = "  " + std::string(c.name) + " " + std::string(c.arguments);
    // At least two spaces must part the columns, so 38 characters is the longest line that keeps
    // its description beside it. "  level SRC OUT" has 15 and is padded by 25, while a longer one
    // puts the description on the next line at column 40. The test also keeps kColumn -
    // line.size() from wrapping below zero.
    line = line.size() + 2 > kColumn ? line + "\n" + std::string(kColumn, ' ')
                                     : line + std::string(kColumn - line.size(), ' ');
    text += line + std::string(c.what) + "\n";
  }
  text +=
      "                                        (TILES: rows split by /, tiles by , as in\n"
      "                                        0,1/58,0; without it the worm's head)\n"
      "  --help                                show this help and exit\n"
      "  --version                             show the version and exit\n"
      "\n"
      "put-level and restore-level work on the game directory of the launchers,\n"
      "${XDG_DATA_HOME:-~/.local/share}/zorvik, unless --game-dir names another; the\n"
      "shipped level is kept as levels/zorlev.N.shipped.\n"
      "\n"
      "Exit status: 0 done; 1 a fault in the data (FILE:LINE: fault), an output not\n"
      "written or a check that fails; 2, 5 or 100 when unlevel cannot read its file\n"
      "(\"Runtime error N at FILE\", as the programs report it); 125 a bad command line.\n";
  return text;
}

std::string quoted(const std::string& word) { return pc::quotedWord(word); }

// A bad command line: one line on standard error and the usage exit code.
int usageFault(const std::string& message) {
  std::fprintf(stderr, "wormdata: %s\n", message.c_str());
  return pc::kUsageExit;
}

// Returns 1, the status for faults and failed checks. The message goes out as it stands, without
// the program name that usageFault puts in front.
int refuse(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}

int writeOutput(const std::string& out, const std::vector<uint8_t>& bytes) {
  std::string error;
  if (!writeFileAtomically(out, bytes, error)) return refuse(error);
  return 0;
}

int compileLevel(const std::string& src, const std::string& out) {
  Level level;
  std::string error;
  // The output is touched only after the whole source has parsed, so a faulty source does not
  // replace an existing level file.
  if (!readLevelSource(src, level, error)) return refuse(error);
  return writeOutput(out, encodeLevel(level));
}

// The reverse tool reports a missing or short file the way the programs do, and
// a directory, pipe or device in the file's place as they report a directory.
int unlevel(const std::string& file) {
  std::vector<uint8_t> bytes;
  std::string error;
  bool notRegular = false;
  if (!readFileBytes(file, static_cast<size_t>(kLevelFileBytes), bytes, error, &notRegular)) {
    // notRegular starts as false, so a failure that does not set it is reported as 2.
    const int code = notRegular ? 5 : 2;
    std::fprintf(stderr, "Runtime error %d at %s\n", code, file.c_str());
    return code;
  }
  Level level;
  if (!decodeLevel(bytes, level)) {
    std::fprintf(stderr, "Runtime error 100 at %s\n", file.c_str());
    return 100;
  }
  std::cout << formatLevelSource(level);
  return 0;
}

// A compiler that fills a byte array from a source, or reports its fault.
using Compiler = bool (*)(const std::string&, std::vector<uint8_t>&, std::string&);

int compileWith(Compiler compiler, const std::string& src, const std::string& out) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!compiler(src, bytes, error)) return refuse(error);
  return writeOutput(out, bytes);
}

// The empty word needs its own test, because find_first_not_of finds nothing in it either. A sign
// is not a digit, so "-1" is taken for a file name.
bool allDigits(const std::string& word) {
  return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
}

// The level count: one number 0..255 on a line of its own; comments allowed.
// A number given in place of the file is taken as it stands.
int compileCount(const std::string& src, const std::string& out) {
  long given = 0;
  // An existing file wins over the number: with a file called "12" in the current directory,
  // "count 12 OUT" reads that file. Otherwise "12" writes the single byte 12, and "300" is
  // reported as out of range instead of as a missing file.
  if (!std::filesystem::exists(src) && allDigits(src)) {
    if (!parseNumber(src, 0, 255, given))
      return refuse("count: level count out of range 0..255: " + src);
    return writeOutput(out, {static_cast<uint8_t>(given)});
  }
  std::vector<SourceLine> lines;
  std::string error;
  if (!readSourceLines(src, lines, error)) return refuse(error);
  // -1 means no number yet. parseNumber accepts only 0..255 here, so a number that was read can't
  // be mistaken for it.
  long value = -1;
  for (const SourceLine& line : lines) {
    if (isBlankOrComment(line.text)) continue;
    const std::vector<std::string> words = splitWords(line.text);
    // Tested before the line is parsed, so any second line with content is a fault, whether or not
    // it holds a number.
    if (value >= 0) return refuse(faultAt(src, line.number, "more than one number"));
    if (words.size() != 1 || !parseNumber(words[0], 0, 255, value))
      return refuse(faultAt(src, line.number, "level count out of range: " + line.text));
  }
  // There is no line to blame for a missing number, so the fault names the end of the file.
  if (value < 0) return refuse(faultAt(src, lastLineOf(lines), "no level count"));
  return writeOutput(out, {static_cast<uint8_t>(value)});
}

// Checks a level file: prints its notes and "ok", or its faults, one a line.
int runLevelCheck(const std::string& file, const std::string& dataDir, bool secretRoute) {
  std::vector<uint8_t> bytes;
  Level level;
  std::string error;
  if (!readFileBytes(file, static_cast<size_t>(kLevelFileBytes), bytes, error))
    return refuse(error);
  if (!decodeLevel(bytes, level)) return refuse(file + ": shorter than 1908 bytes");
  CheckReport report;
  const bool ok = checkPlayable(level, {dataDir, secretRoute}, report);
  // Notes go to standard output and faults to standard error, so the two can be redirected apart.
  // Notes are printed even when the check fails.
  for (const std::string& note : report.notes) std::printf("%s: %s\n", file.c_str(), note.c_str());
  for (const std::string& fault : report.faults)
    std::fprintf(stderr, "%s: %s\n", file.c_str(), fault.c_str());
  if (ok) std::printf("%s: ok\n", file.c_str());
  // The status follows the result of checkPlayable and not the number of faults listed.
  return ok ? 0 : 1;
}

// The options of a command line, split from its plain arguments.
struct Options {
  std::string data, palette, gameDir;
  // takeOptions accepts 1 to 16, so 0 can't come from the command line and main can read it as not
  // given.
  int scale = 0;  // 0: the command's own
  bool secretRoute = false;
};

// Splits the options that command allows from the plain arguments; on a fault
// sets why and returns false.
bool takeOptions(const Command& command, std::vector<std::string>& args, Options& options,
                 std::string& why) {
  // Plain arguments are gathered here and replace args only at the end, so options may stand
  // before, between or after them.
  std::vector<std::string> plain;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Words such as "-" or "-x" count as plain arguments. A bare "--" does not, and is refused
    // below as an unknown option.
    if (a.size() < 2 || a.compare(0, 2, "--") != 0) {
      plain.push_back(a);
      continue;
    }
    // An empty required or allowed can't match by chance, since the word is known to start with
    // "--".
    if (a != command.required && a != command.allowed) {
      why = std::string(command.name) + " takes no option " + quoted(a);
      return false;
    }
    // The one option without a value, so it must be handled before the next word is taken.
    if (a == "--secret-route") {
      options.secretRoute = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      why = a + " needs a value";
      return false;
    }
    // Stepping i here keeps the value out of the plain arguments. The value is taken whatever it
    // looks like, so "--data --scale" names a directory "--scale". When an option is repeated, the
    // last value stays.
    const std::string& value = args[++i];
    long s = 0;
    // The last branch of this chain takes --scale by elimination, as the check above lets through
    // only what the command lists. A new option with a value needs a branch before it, or its
    // value would be read as a scale.
    if (a == "--data") {
      options.data = value;
    } else if (a == "--game-dir") {
      options.gameDir = value;
    } else if (a == "--palette") {
      options.palette = value;
    } else if (parseNumber(value, 1, 16, s)) {
      options.scale = static_cast<int>(s);
    } else {
      why = "bad scale " + quoted(value) + " (1 to 16)";
      return false;
    }
  }
  args = plain;
  return true;
}

// The icon: tiles of the world in the palette's colours on a SIZE x SIZE square.
int makeIcon(const std::vector<std::string>& args) {
  long size = 0;
  // Only words that are not a number from 0 to 1048576 are refused here, and that bound also lets
  // the later cast to int hold the value.
  if (!parseNumber(args[2], 0, 1 << 20, size)) return refuse("icon: not a size: " + args[2]);
  // One row with one tile, the head facing right. It stays in use unless a fifth argument gives
  // other tiles.
  IconTiles tiles = {{headTile(kRight)}};
  std::string error;
  if (args.size() == 5 && !parseIconTiles(args[4], tiles, error)) return refuse(error);
  if (!drawIcon(args[0], args[1], static_cast<int>(size), tiles, args[3], error))
    return refuse(error);
  return 0;
}

// error must stay a reference. main passes the call that fills it as the first argument, and C++
// does not fix the order in which arguments are evaluated, so a copy could be made before the
// message is there.
int renderWith(bool ok, const std::string& error) { return ok ? 0 : refuse(error); }

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  // --help and --version are answered wherever they stand, --help first.
  if (std::find(words.begin(), words.end(), "--help") != words.end())
    return pc::answerOnStdout(help(), "wormdata");
  if (std::find(words.begin(), words.end(), "--version") != words.end())
    return pc::answerOnStdout(pc::versionLine("wormdata"), "wormdata");
  // Must come before words[0] is read below.
  if (words.empty()) return usageFault("no command given; try 'wormdata --help'");
  const Command* command = nullptr;
  for (const Command& c : kCommands)
    if (c.name == words[0]) command = &c;
  if (command == nullptr)
    return usageFault("unknown command " + quoted(words[0]) + "; try 'wormdata --help'");
  std::vector<std::string> args(words.begin() + 1, words.end());
  Options options;
  std::string why;
  // The compilers take their names as they are, even one that starts with "--".
  const bool takesOptions = !command->required.empty() || !command->allowed.empty();
  // A command without options skips the split, so its words reach the count check unchanged. For
  // the others, args holds only plain arguments from here on.
  if (takesOptions && !takeOptions(*command, args, options, why))
    return usageFault(why + "; try 'wormdata --help'");
  // True when the command needs no option or the one it needs has a value, so an empty value
  // counts as missing. Only --data and --palette are told apart: a third kind of required option
  // would be looked up as the palette.
  const bool required = command->required.empty() ||
                        !(command->required == "--data" ? options.data : options.palette).empty();
  // For icon, with 4 plain and 1 optional, 4 or 5 arguments pass. The branches below index args on
  // the strength of this check.
  if (args.size() < command->plain || args.size() > command->plain + command->optional || !required)
    return usageFault("usage: wormdata " + std::string(command->name) + " " +
                      std::string(command->arguments));
  const std::string& name = words[0];
  if (name == "level") return compileLevel(args[0], args[1]);
  if (name == "unlevel") return unlevel(args[0]);
  if (name == "font") return compileWith(compileFontSource, args[0], args[1]);
  if (name == "palette") return compileWith(compilePaletteSource, args[0], args[1]);
  if (name == "picture") return compileWith(compilePictureSource, args[0], args[1]);
  if (name == "world") return compileWith(compileWorld, args[0], args[1]);
  if (name == "count") return compileCount(args[0], args[1]);
  if (name == "icon") return makeIcon(args);
  if (name == "check") return runLevelCheck(args[0], options.data, options.secretRoute);
  if (name == "put-level" || name == "restore-level") {
    long number = 0;
    // The level number is the last plain argument of both commands: args[1] for put-level, args[0]
    // for restore-level. It is checked before the game directory is looked up, and a bad one
    // counts as a bad command line, not as a fault in the data.
    if (!parseNumber(args.back(), 0, kLastCampaignLevel, number))
      return usageFault("bad level number " + pc::quotedWord(args.back()) + " (0 to " +
                        std::to_string(kLastCampaignLevel) + ")");
    const std::string gameDir = options.gameDir.empty() ? userGameDirectory() : options.gameDir;
    return name == "put-level" ? putCampaignLevel(args[0], number, gameDir)
                               : restoreCampaignLevel(number, gameDir);
  }
  std::string error;
  // 0 here means that no --scale was given, and each branch then puts in its own default: 1 for
  // render-world, 4 for glyph-distance and 2 for the others.
  const int scale = options.scale;
  if (name == "render-level")
    return renderWith(renderLevel(args[0], options.data, args[1], scale ? scale : 2, error), error);
  if (name == "render-world")
    return renderWith(renderWorld(args[0], options.palette, args[1], scale ? scale : 1, error),
                      error);
  if (name == "render-picture")
    return renderWith(renderPicture(args[0], options.palette, args[1], scale ? scale : 2, error),
                      error);
  // OUT.png is optional for this command and for glyph-distance, so args may be empty and args[0]
  // is read only after that test.
  if (name == "menu-contrast")
    return renderWith(
        runMenuContrast(options.data, args.empty() ? "" : args[0], scale ? scale : 2, error),
        error);
  if (name == "glyph-distance")
    return renderWith(
        runGlyphDistance(options.data, args.empty() ? "" : args[0], scale ? scale : 4, error),
        error);
  // Only font-sheet is left here. It takes one plain argument, as its directory comes through
  // --data, so the output is args[0] and not args[1] as in the render commands.
  return renderWith(renderFontSheet(options.data, args[0], scale ? scale : 2, error), error);
}
