// wormdata: compiles the readable data sources into the game's data files, turns
// level files back into text, checks levels and draws review pictures and icons.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "play/cellcodes.h"
#include "play/playstate.h"
#include "tools/wormdata/fontsheet.h"
#include "tools/wormdata/fontsource.h"
#include "tools/wormdata/framesource.h"
#include "tools/wormdata/icon.h"
#include "tools/wormdata/levelcheck.h"
#include "tools/wormdata/levelsource.h"
#include "tools/wormdata/palettesource.h"
#include "tools/wormdata/render.h"
#include "tools/wormdata/sourcetext.h"
#include "tools/wormdata/worldsource.h"

using namespace wormdata;

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: wormdata level SRC OUT        level source -> level file\n"
               "       wormdata unlevel FILE         level file -> level source on stdout\n"
               "       wormdata font SRC OUT         glyph art -> temp.gly\n"
               "       wormdata palette SRC OUT      palette description -> .pal\n"
               "       wormdata picture SRC OUT      drawing commands -> picture file\n"
               "       wormdata world SRC OUT        world source -> world picture\n"
               "       wormdata count SRC|N OUT      level count -> mapedit.dat\n"
               "       wormdata check LEVEL --data DIR [--secret-route]\n"
               "       wormdata render-level LEVEL --data DIR OUT.png [--scale N]\n"
               "       wormdata render-world WORLD --palette PAL OUT.png [--scale N]\n"
               "       wormdata render-picture PICTURE --palette PAL OUT.png [--scale N]\n"
               "       wormdata font-sheet --data DIR OUT.png [--scale N]\n"
               "       wormdata icon WORLD PAL SIZE OUT.png [TILES]  world tiles -> square icon\n"
               "                 (TILES: rows split by /, tiles by , as in 0,1/58,0;\n"
               "                 without it the worm's head looking right)\n");
  return 1;
}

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

bool allDigits(const std::string& word) {
  return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
}

// The level count: one number 0..255 on a line of its own; comments allowed.
// A number given in place of the file is taken as it stands.
int compileCount(const std::string& src, const std::string& out) {
  long given = 0;
  if (!std::filesystem::exists(src) && allDigits(src)) {
    if (!parseNumber(src, 0, 255, given))
      return refuse("count: level count out of range 0..255: " + src);
    return writeOutput(out, {static_cast<uint8_t>(given)});
  }
  std::vector<SourceLine> lines;
  std::string error;
  if (!readSourceLines(src, lines, error)) return refuse(error);
  long value = -1;
  for (const SourceLine& line : lines) {
    if (isBlankOrComment(line.text)) continue;
    const std::vector<std::string> words = splitWords(line.text);
    if (value >= 0) return refuse(faultAt(src, line.number, "more than one number"));
    if (words.size() != 1 || !parseNumber(words[0], 0, 255, value))
      return refuse(faultAt(src, line.number, "level count out of range: " + line.text));
  }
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
  const bool ok = checkLevel(level, {dataDir, secretRoute}, report);
  for (const std::string& note : report.notes) std::printf("%s: %s\n", file.c_str(), note.c_str());
  for (const std::string& fault : report.faults)
    std::fprintf(stderr, "%s: %s\n", file.c_str(), fault.c_str());
  if (ok) std::printf("%s: ok\n", file.c_str());
  return ok ? 0 : 1;
}

// Splits "--name value" options from the plain arguments; "--secret-route" takes none.
bool takeOptions(std::vector<std::string>& args, std::string& data, std::string& palette,
                 int& scale, bool& secretRoute) {
  std::vector<std::string> plain;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--secret-route") {
      secretRoute = true;
    } else if (a == "--data" || a == "--palette" || a == "--scale") {
      if (i + 1 >= args.size()) return false;
      const std::string& value = args[++i];
      if (a == "--data")
        data = value;
      else if (a == "--palette")
        palette = value;
      else {
        long s = 0;
        if (!parseNumber(value, 1, 16, s)) return false;
        scale = static_cast<int>(s);
      }
    } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      return false;
    } else {
      plain.push_back(a);
    }
  }
  args = plain;
  return true;
}

// The icon: tiles of the world in the palette's colours on a SIZE x SIZE square.
int makeIcon(const std::vector<std::string>& args) {
  long size = 0;
  if (!parseNumber(args[2], 0, 1 << 20, size)) return refuse("icon: not a size: " + args[2]);
  IconTiles tiles = {{headTile(kRight)}};
  std::string error;
  if (args.size() == 5 && !parseIconTiles(args[4], tiles, error)) return refuse(error);
  if (!drawIcon(args[0], args[1], static_cast<int>(size), tiles, args[3], error))
    return refuse(error);
  return 0;
}

int renderWith(bool ok, const std::string& error) { return ok ? 0 : refuse(error); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "level" && args.size() == 2) return compileLevel(args[0], args[1]);
  if (command == "unlevel" && args.size() == 1) return unlevel(args[0]);
  if (command == "font" && args.size() == 2)
    return compileWith(compileFontSource, args[0], args[1]);
  if (command == "palette" && args.size() == 2)
    return compileWith(compilePaletteSource, args[0], args[1]);
  if (command == "picture" && args.size() == 2)
    return compileWith(compilePictureSource, args[0], args[1]);
  if (command == "world" && args.size() == 2) return compileWith(compileWorld, args[0], args[1]);
  if (command == "count" && args.size() == 2) return compileCount(args[0], args[1]);
  if (command == "icon" && (args.size() == 4 || args.size() == 5)) return makeIcon(args);
  std::string data, palette, error;
  int scale = 0;
  bool secretRoute = false;
  if (!takeOptions(args, data, palette, scale, secretRoute)) return usage();
  if (command == "check" && args.size() == 1 && !data.empty())
    return runLevelCheck(args[0], data, secretRoute);
  if (command == "render-level" && args.size() == 2 && !data.empty())
    return renderWith(renderLevel(args[0], data, args[1], scale ? scale : 2, error), error);
  if (command == "render-world" && args.size() == 2 && !palette.empty())
    return renderWith(renderWorld(args[0], palette, args[1], scale ? scale : 1, error), error);
  if (command == "render-picture" && args.size() == 2 && !palette.empty())
    return renderWith(renderPicture(args[0], palette, args[1], scale ? scale : 2, error), error);
  if (command == "font-sheet" && args.size() == 1 && !data.empty())
    return renderWith(renderFontSheet(data, args[0], scale ? scale : 2, error), error);
  return usage();
}
