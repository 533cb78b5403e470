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
#include <fstream>
#include <map>
#include <sstream>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kPictureSize = kWidth * kHeight + 1;
constexpr int kFieldX1 = 5, kFieldY1 = 5, kFieldX2 = 254, kFieldY2 = 194;
constexpr int kTileCount = 64;
constexpr int kMaxIncludeDepth = 8;

struct Pattern {
    int width = 0;
    int height = 0;
    std::vector<int> pixels;  // -1 keeps the pixel below
};

struct Fault {
    std::string message;
};

struct World {
    std::vector<uint8_t> picture = std::vector<uint8_t>(kPictureSize, 0);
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

class Reader {
public:
    Reader(World& world, std::string path, int depth)
        : world_(world), path_(std::move(path)), depth_(depth) {}

    void run() {
        std::ifstream in(path_, std::ios::binary);
        if (!in) throw Fault{path_ + ":0: cannot open the file"};
        std::string line;
        while (std::getline(in, line)) lines_.push_back(trimRight(line));
        while (next_ < lines_.size()) {
            const std::string& text = lines_[next_++];
            std::istringstream words(text);
            std::string command;
            if (!(words >> command) || command[0] == '#') continue;
            std::vector<std::string> args;
            for (std::string w; words >> w;) args.push_back(w);
            command_(command, args);
        }
    }

    int lineCount() const { return static_cast<int>(lines_.size()); }

private:
    static std::string trimRight(std::string s) {
        while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
        return s;
    }

    std::string place() const { return path_ + ":" + std::to_string(next_); }

    [[noreturn]] void fail(const std::string& what) const { throw Fault{place() + ": " + what}; }

    long number(const std::string& word, long low, long high, const char* what) const {
        char* end = nullptr;
        long value = std::strtol(word.c_str(), &end, 10);
        if (word.empty() || *end != '\0') fail(std::string(what) + " \"" + word + "\" is not a number");
        if (value < low || value > high)
            fail(std::string(what) + " " + word + " is out of range " + std::to_string(low) + ".." +
                 std::to_string(high));
        return value;
    }

    void expectArgs(const std::vector<std::string>& args, size_t count, const char* usage) const {
        if (args.size() != count) fail(std::string("expected \"") + usage + "\"");
    }

    static bool validSymbol(char c) { return c > ' ' && c < 127 && c != '-'; }

    int symbol(char c) const {
        auto it = world_.legend.find(c);
        if (it == world_.legend.end()) fail(std::string("unknown symbol '") + c + "'");
        return it->second;
    }

    // The next art line of a block, which must have exactly width symbols.
    const std::string& artLine(size_t width, const std::string& block) {
        if (next_ >= lines_.size()) {
            ++next_;
            fail(block + " ends early: the file ends");
        }
        const std::string& line = lines_[next_++];
        if (line.size() != width)
            fail(block + " line has " + std::to_string(line.size()) + " symbols, expected " +
                 std::to_string(width));
        return line;
    }

    void put(int x, int y, int value) {
        world_.picture[static_cast<size_t>(y * kWidth + x)] = static_cast<uint8_t>(value);
    }

    void insideField(long x, long y) const {
        if (x < kFieldX1 || x > kFieldX2 || y < kFieldY1 || y > kFieldY2)
            fail("(" + std::to_string(x) + "," + std::to_string(y) + ") lies outside the field 5..254 x 5..194");
    }

    void command_(const std::string& command, const std::vector<std::string>& args) {
        if (command == "include") {
            expectArgs(args, 1, "include NAME");
            const std::string& name = args[0];
            if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name[0] == '.')
                fail("include names a file of the same directory");
            if (depth_ >= kMaxIncludeDepth) fail("includes nest too deep");
            size_t slash = path_.find_last_of('/');
            std::string dir = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
            if (!std::ifstream(dir + name)) fail("cannot open the included file \"" + name + "\"");
            Reader(world_, dir + name, depth_ + 1).run();
        } else if (command == "legend") {
            expectArgs(args, 2, "legend SYMBOL INDEX");
            if (args[0].size() != 1 || !validSymbol(args[0][0])) fail("a symbol is one printable character other than '-'");
            world_.legend[args[0][0]] = static_cast<int>(number(args[1], 0, 255, "palette index"));
        } else if (command == "ramp") {
            expectArgs(args, 2, "ramp INDEX SYMBOLS");
            long first = number(args[0], 0, 255, "palette index");
            const std::string& symbols = args[1];
            if (first + static_cast<long>(symbols.size()) - 1 > 255) fail("ramp runs past palette index 255");
            for (size_t i = 0; i < symbols.size(); ++i) {
                if (!validSymbol(symbols[i])) fail("a symbol is one printable character other than '-'");
                world_.legend[symbols[i]] = static_cast<int>(first + static_cast<long>(i));
            }
        } else if (command == "timelimit") {
            expectArgs(args, 1, "timelimit TICKS");
            world_.timeLimit = number(args[0], 1, 65535, "time limit");
            world_.timePlace = place();
        } else if (command == "scoreoffset") {
            expectArgs(args, 1, "scoreoffset INDEX");
            world_.scoreOffset = static_cast<int>(number(args[0], 0, 255, "score offset"));
            world_.offsetPlace = place();
        } else if (command == "tiles" || command == "tile") {
            tiles(args);
        } else if (command == "texture") {
            expectArgs(args, 1, "texture A|B");
            if (args[0] != "A" && args[0] != "B") fail("texture is A or B");
            int which = args[0] == "A" ? 0 : 1;
            std::string where = place();
            for (int v = 0; v < 20; ++v) {
                const std::string& line = artLine(20, "texture");
                for (int u = 0; u < 20; ++u) put(300 + u, 160 + 20 * which + v, symbol(line[static_cast<size_t>(u)]));
            }
            world_.textureDone[static_cast<size_t>(which)] = true;
            world_.texturePlace[static_cast<size_t>(which)] = where;
        } else if (command == "digit") {
            expectArgs(args, 1, "digit D");
            int d = static_cast<int>(number(args[0], 0, 9, "digit"));
            std::string where = place();
            for (int row = 0; row < 12; ++row) {
                const std::string& line = artLine(12, "digit");
                for (int col = 0; col < 12; ++col)
                    put(308 + col, 144 - 12 * d + row, symbol(line[static_cast<size_t>(col)]));
            }
            world_.digitDone[static_cast<size_t>(d)] = true;
            world_.digitPlace[static_cast<size_t>(d)] = where;
        } else if (command == "pattern") {
            expectArgs(args, 3, "pattern NAME WIDTH HEIGHT");
            Pattern p;
            p.width = static_cast<int>(number(args[1], 1, 250, "pattern width"));
            p.height = static_cast<int>(number(args[2], 1, 190, "pattern height"));
            for (int row = 0; row < p.height; ++row) {
                const std::string& line = artLine(static_cast<size_t>(p.width), "pattern");
                for (char c : line) p.pixels.push_back(c == '-' ? -1 : symbol(c));
            }
            world_.patterns[args[0]] = p;
        } else if (command == "fill") {
            expectArgs(args, 5, "fill X1 Y1 X2 Y2 SYMBOL");
            long x1 = number(args[0], 0, 319, "x"), y1 = number(args[1], 0, 199, "y");
            long x2 = number(args[2], 0, 319, "x"), y2 = number(args[3], 0, 199, "y");
            insideField(x1, y1);
            insideField(x2, y2);
            if (x2 < x1 || y2 < y1) fail("fill needs X1 <= X2 and Y1 <= Y2");
            int value = symbolArg(args[4]);
            for (long x = x1; x <= x2; ++x)
                for (long y = y1; y <= y2; ++y) put(static_cast<int>(x), static_cast<int>(y), value);
        } else if (command == "disc") {
            expectArgs(args, 4, "disc X Y R SYMBOL");
            long cx = number(args[0], 0, 319, "x"), cy = number(args[1], 0, 199, "y");
            long r = number(args[2], 0, 120, "radius");
            insideField(cx, cy);
            int value = symbolArg(args[3]);
            for (long x = std::max<long>(cx - r, kFieldX1); x <= std::min<long>(cx + r, kFieldX2); ++x)
                for (long y = std::max<long>(cy - r, kFieldY1); y <= std::min<long>(cy + r, kFieldY2); ++y)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r + r)
                        put(static_cast<int>(x), static_cast<int>(y), value);
        } else if (command == "stamp") {
            expectArgs(args, 3, "stamp NAME X Y");
            const Pattern& p = pattern(args[0]);
            stamp(p, number(args[1], 0, 319, "x"), number(args[2], 0, 199, "y"));
        } else if (command == "scatter") {
            expectArgs(args, 7, "scatter NAME COUNT SEED X1 Y1 X2 Y2");
            const Pattern& p = pattern(args[0]);
            long count = number(args[1], 0, 10000, "count");
            unsigned long seed = static_cast<unsigned long>(number(args[2], 0, 2147483647, "seed"));
            long x1 = number(args[3], 0, 319, "x"), y1 = number(args[4], 0, 199, "y");
            long x2 = number(args[5], 0, 319, "x"), y2 = number(args[6], 0, 199, "y");
            if (x2 < x1 || y2 < y1) fail("scatter needs X1 <= X2 and Y1 <= Y2");
            insideField(x1, y1);
            insideField(x2 + p.width - 1, y2 + p.height - 1);
            for (long i = 0; i < count; ++i) {
                seed = (seed * 1103515245UL + 12345UL) & 0x7fffffffUL;
                long x = x1 + static_cast<long>(seed >> 8) % (x2 - x1 + 1);
                seed = (seed * 1103515245UL + 12345UL) & 0x7fffffffUL;
                long y = y1 + static_cast<long>(seed >> 8) % (y2 - y1 + 1);
                stamp(p, x, y);
            }
        } else {
            fail("unknown command \"" + command + "\"");
        }
    }

    int symbolArg(const std::string& word) const {
        if (word.size() != 1) fail("a symbol is one character");
        return symbol(word[0]);
    }

    const Pattern& pattern(const std::string& name) const {
        auto it = world_.patterns.find(name);
        if (it == world_.patterns.end()) fail("unknown pattern \"" + name + "\"");
        return it->second;
    }

    void stamp(const Pattern& p, long x, long y) {
        insideField(x, y);
        insideField(x + p.width - 1, y + p.height - 1);
        for (int row = 0; row < p.height; ++row)
            for (int col = 0; col < p.width; ++col) {
                int v = p.pixels[static_cast<size_t>(row * p.width + col)];
                if (v >= 0) put(static_cast<int>(x) + col, static_cast<int>(y) + row, v);
            }
    }

    void tiles(const std::vector<std::string>& args) {
        if (args.empty()) fail("expected \"tiles N1 N2 ...\"");
        std::vector<int> numbers;
        for (const std::string& a : args) numbers.push_back(static_cast<int>(number(a, 1, 63, "tile")));
        std::string where = place();
        size_t width = numbers.size() * 6 - 1;
        for (int row = 0; row < 5; ++row) {
            const std::string& line = artLine(width, numbers.size() == 1 ? "tile" : "tiles");
            for (size_t t = 0; t < numbers.size(); ++t) {
                if (t > 0 && line[t * 6 - 1] != ' ') fail("tiles are 5 symbols wide, one space between them");
                for (int col = 0; col < 5; ++col)
                    put(5 * numbers[t] + col, row, symbol(line[t * 6 + static_cast<size_t>(col)]));
            }
        }
        for (int n : numbers) world_.tilePlace[static_cast<size_t>(n)] = where;
    }

    World& world_;
    std::string path_;
    int depth_;
    std::vector<std::string> lines_;
    size_t next_ = 0;
};

uint8_t at(const World& w, int x, int y) { return w.picture[static_cast<size_t>(y * kWidth + x)]; }

// The rules that the play screen and the editor rely on, checked once the
// whole source has been read.
void checkWorld(const World& w, const std::string& endPlace) {
    for (int t = 1; t < kTileCount; ++t)
        if (w.tilePlace[static_cast<size_t>(t)].empty()) throw Fault{endPlace + ": tile " + std::to_string(t) + " is missing"};
    for (int t = 1; t <= 56; ++t)
        if (at(w, 5 * t + 2, 2) == 0)
            throw Fault{w.tilePlace[static_cast<size_t>(t)] + ": tile " + std::to_string(t) +
                        " needs a non-zero centre pixel"};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            if (at(w, 110 + i, j) > 15)
                throw Fault{w.tilePlace[22] + ": tile 22 (the colour block) may use palette indices 0..15 only"};
    for (int k = 0; k < 2; ++k) {
        if (!w.textureDone[static_cast<size_t>(k)])
            throw Fault{endPlace + ": texture " + std::string(k == 0 ? "A" : "B") + " is missing"};
        for (int u = 0; u < 20; ++u)
            for (int v = 0; v < 20; ++v)
                if (at(w, 300 + u, 160 + 20 * k + v) <= 1)
                    throw Fault{w.texturePlace[static_cast<size_t>(k)] +
                                ": textures may not use palette index 0 or 1 (they mark texture holes)"};
    }
    for (int d = 0; d < 10; ++d) {
        if (!w.digitDone[static_cast<size_t>(d)]) throw Fault{endPlace + ": digit " + std::to_string(d) + " is missing"};
        for (int col = 309; col <= 318; ++col)
            for (int row = 144 - 12 * d; row <= 155 - 12 * d; ++row) {
                int p = at(w, col, row);
                if (p == 0) continue;
                int shown = (p + w.scoreOffset) % 256;
                if (shown == 0 || shown >= 249)
                    throw Fault{(w.offsetPlace.empty() ? w.digitPlace[static_cast<size_t>(d)] : w.offsetPlace) +
                                ": digit ink " + std::to_string(p) + " plus score offset " +
                                std::to_string(w.scoreOffset) + " gives " + std::to_string(shown) +
                                ", which is black or a fire or water colour"};
            }
    }
    if (w.timeLimit < 0) throw Fault{endPlace + ": timelimit is missing"};
}

}  // namespace

bool compileWorld(const std::string& sourcePath, std::vector<uint8_t>& picture, std::string& error) {
    World world;
    try {
        Reader reader(world, sourcePath, 0);
        reader.run();
        checkWorld(world, sourcePath + ":" + std::to_string(reader.lineCount()));
    } catch (const Fault& fault) {
        error = fault.message;
        return false;
    }
    world.picture[static_cast<size_t>(159 * kWidth + 317)] = static_cast<uint8_t>(world.timeLimit >> 8);
    world.picture[static_cast<size_t>(159 * kWidth + 318)] = static_cast<uint8_t>(world.timeLimit & 0xff);
    world.picture[static_cast<size_t>(159 * kWidth + 319)] = static_cast<uint8_t>(world.scoreOffset);
    picture = std::move(world.picture);
    return true;
}
