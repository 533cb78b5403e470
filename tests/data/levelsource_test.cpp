// The level source compiler, the reverse tool and the level byte layout.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <functional>

#include "tests/data/datatestutil.h"
#include "tests/support/testsupport.h"
#include "tools/wormdata/levelsource.h"

using namespace wormdata;
using namespace datatest;

namespace {

// Checks the level format in both directions, first by calling the parser, formatter, encoder and
// decoder directly, then by running the tool on files. Most tests start from arenaSource, change a
// few lines and follow the result into a Level and its 1908 bytes, or into an error. Edits use
// 0-based indexes while messages count lines from 1, so map row y sits at index arenaMapLine(y) -
// 1 until a line is inserted or removed above it. In this table, spoil makes one such edit in
// place.
struct Refusal {
  const char* name;
  std::function<void(std::vector<std::string>&)> spoil;
  int line;              // the line the message must name
  const char* fragment;  // part of the message
};

TEST(LevelSource, RefusesFaultySourcesNamingFileAndLine) {
  const std::vector<Refusal> cases = {
      {"unknown key", [](auto& l) { l[1] = "wrld 1"; }, 2, "unknown key: wrld"},
      {"missing key", [](auto& l) { l[4] = "# no pointAdd"; }, 9, "missing key pointAdd"},
      {"duplicate key", [](auto& l) { l.insert(l.begin() + 3, "world 2"); }, 4,
       "duplicate key world"},
      {"value above 255", [](auto& l) { l[3] = "pointNeeded 256"; }, 4, "out of range"},
      {"value not a number", [](auto& l) { l[5] = "wormLength five"; }, 6, "out of range"},
      {"negative value", [](auto& l) { l[6] = "start -1 19"; }, 7, "out of range"},
      {"start with one value", [](auto& l) { l[6] = "start 25"; }, 7, "two values"},
      {"unknown flag", [](auto& l) { l[7] = "flags timeLeft fastWorm"; }, 8,
       "unknown flag: fastWorm"},
      {"legend of two characters", [](auto& l) { l.insert(l.begin() + 8, "legend ab 5"); }, 9,
       "one printable"},
      {"unknown symbol", [](auto& l) { l[static_cast<size_t>(arenaMapLine(7) - 1)][10] = '~'; },
       arenaMapLine(7), "unknown symbol '~'"},
      {"map line of 49", [](auto& l) { l[static_cast<size_t>(arenaMapLine(3) - 1)].pop_back(); },
       arenaMapLine(3), "49 symbols"},
      {"map line of 51", [](auto& l) { l[static_cast<size_t>(arenaMapLine(3) - 1)] += "#"; },
       arenaMapLine(3), "51 symbols"},
      {"37 map lines", [](auto& l) { l.pop_back(); }, arenaMapLine(37), "37 lines, not 38"},
      {"39 map lines", [](auto& l) { l.push_back(std::string(50, '#')); }, arenaMapLine(39),
       "text after the map"},
      {"text after the map", [](auto& l) { l.push_back("world 2"); }, arenaMapLine(39),
       "text after the map"},
      {"cell x out of range", [](auto& l) { l.push_back("cell 51 3 7"); }, arenaMapLine(39),
       "cell x"},
      {"cell code out of range", [](auto& l) { l.push_back("cell 5 3 256"); }, arenaMapLine(39),
       "out of range"},
      {"placeholder without cell",
       [](auto& l) { l[static_cast<size_t>(arenaMapLine(2) - 1)][4] = '?'; }, arenaMapLine(2),
       "'?'"},
      {"no map", [](auto& l) { l.resize(8); }, 8, "no \"map\""},
  };
  for (const Refusal& c : cases) {
    // A fresh arena for each case keeps one edit from shifting the lines or hiding the fault of
    // the next.
    std::vector<std::string> lines = arenaSource();
    c.spoil(lines);
    Level level;
    std::string error;
    EXPECT_FALSE(parseLevelSource("lvl.txt", lines, level, error)) << c.name;
    // Searching backwards from position 0 can match only at the start, so the file name and line
    // must open the message.
    EXPECT_EQ(error.rfind("lvl.txt:" + std::to_string(c.line) + ": ", 0), 0u)
        << c.name << ": " << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.name << ": " << error;
  }
}

TEST(LevelSource, ReadsHeaderLegendCellsAndStoresColumnByColumn) {
  std::vector<std::string> lines = arenaSource();
  lines[7] = "flags invertedPalette bgChoice timeLeft";  // any order; bits 0, 4, 7
  lines.insert(lines.begin() + 8, "legend * 44");
  // The legend line moves the map down by one line.
  lines[static_cast<size_t>(arenaMapLine(2))][1] = '*';  // cell (2, 2)
  // Row 3, third character, so cell (3, 3): the row index counts the added legend line, while the
  // column index is x - 1.
  lines[static_cast<size_t>(arenaMapLine(3))][2] = 'b';
  lines.push_back("cell 3 4 200");
  Level level;
  std::string error;
  ASSERT_TRUE(parseLevelSource("lvl.txt", lines, level, error)) << error;
  const std::vector<uint8_t> bytes = encodeLevel(level);
  ASSERT_EQ(bytes.size(), 1908u);
  // The bytes follow the order of the header lines in arenaSource, with start taking two. The
  // flags byte is 1 + 16 + 128 = 145.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
            (std::vector<uint8_t>{1, 1, 10, 4, 5, 25, 19, 145}));
  // Cells follow the 8 header bytes, 38 to a column, with x and y counted from 1. Cell (2, 2) is
  // at 8 + 38 + 1 = 47 and cell (3, 4) at 8 + 76 + 3 = 87.
  auto cell = [&](int x, int y) { return bytes[static_cast<size_t>(8 + (x - 1) * 38 + (y - 1))]; };
  EXPECT_EQ(cell(1, 2), 3);  // the left wall runs down the first 38 cell bytes
  EXPECT_EQ(cell(2, 1), 3);
  EXPECT_EQ(cell(2, 2), 44);
  EXPECT_EQ(cell(3, 3), 2);
  EXPECT_EQ(cell(3, 4), 200);
  EXPECT_EQ(cell(4, 4), 0);
}

// The first text need not be canonical: it has a comment and a legend, which formatting drops.
// Code 250, drawn as ~ at row 5, index 6, therefore comes back as a cell line for (7, 5). From
// then on, parsing and formatting must change neither bytes nor text.
TEST(LevelSource, CanonicalTextSurvivesTheRoundTrip) {
  std::vector<std::string> lines = arenaSource();
  lines.insert(lines.begin() + 8, "legend ~ 250");
  lines[static_cast<size_t>(arenaMapLine(5))][6] = '~';
  lines[static_cast<size_t>(arenaMapLine(6))].replace(1, 6, "aAZ09s");
  lines.push_back("cell 30 30 57");
  Level level;
  std::string error;
  ASSERT_TRUE(parseLevelSource("lvl.txt", lines, level, error)) << error;
  const std::string canonical = formatLevelSource(level);
  // Codes without a symbol show as "?" with their numbers, in file order.
  EXPECT_NE(canonical.find("\ncell 7 5 250\ncell 30 30 57\n"), std::string::npos) << canonical;
  EXPECT_EQ(canonical.find("legend"), std::string::npos);
  Level again;
  ASSERT_TRUE(parseLevelSource("canon.txt", splitLines(canonical), again, error)) << error;
  EXPECT_EQ(encodeLevel(again), encodeLevel(level));
  EXPECT_EQ(formatLevelSource(again), canonical);
}

TEST(LevelSource, EveryByteValueAndFlagComesBack) {
  Level level;
  // All flag bits are set, so every flag must survive being written as text, and the start is at
  // the far corner, the largest x and y of the grid.
  level.header = {255, 0, 99, 7, 3, 50, 38, 0xFF};
  // The 1900 cells hold 7 full runs of 0 to 255 and 108 more, so codes with and without a map
  // symbol are all covered.
  for (int i = 0; i < kGridWidth * kGridHeight; ++i)
    level.grid.cells[i] = static_cast<uint8_t>(i % 256);
  Level back;
  std::string error;
  ASSERT_TRUE(parseLevelSource("all.txt", splitLines(formatLevelSource(level)), back, error))
      << error;
  EXPECT_EQ(encodeLevel(back), encodeLevel(level));
}

TEST(LevelSource, DecodeNeedsTheWholeFileAndIgnoresTheRest) {
  Level level;
  level.header.world = 9;
  // The last cell of the file, at byte 8 + 49 * 38 + 37 = 1907. Cutting the data to 1907 bytes
  // below removes just this one, the smallest shortage there can be.
  level.grid.at(50, 38) = 17;
  std::vector<uint8_t> bytes = encodeLevel(level);
  bytes.resize(2000, 0xAA);
  Level back;
  ASSERT_TRUE(decodeLevel(bytes, back));
  EXPECT_EQ(back.grid.at(50, 38), 17);
  bytes.resize(1907);
  EXPECT_FALSE(decodeLevel(bytes, back));
}

class LevelTool : public testsupport::ScratchTest {};

// A good build comes first so there is an output to lose. The faulty source must leave those bytes
// unchanged, and must not create a file where none was.
TEST_F(LevelTool, RefusedSourceLeavesThePreviousOutputWhole) {
  writeText("good.txt", joinLines(arenaSource()));
  ASSERT_EQ(runTool("level good.txt out.lev").exitCode, 0);
  const std::string before = readText("out.lev");
  ASSERT_EQ(before.size(), 1908u);

  std::vector<std::string> bad = arenaSource();
  bad[static_cast<size_t>(arenaMapLine(4) - 1)].pop_back();
  writeText("bad.txt", joinLines(bad));
  const ToolRun run = runTool("level bad.txt out.lev");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.rfind("bad.txt:" + std::to_string(arenaMapLine(4)) + ": ", 0), 0u) << run.err;
  EXPECT_EQ(readText("out.lev"), before);
  const ToolRun fresh = runTool("level bad.txt new.lev");
  EXPECT_EQ(fresh.exitCode, 1);
  EXPECT_FALSE(std::ifstream("new.lev").good());
}

// Here the exit code is the runtime error number itself: 2 for a missing file, 100 for one that
// ends a byte early, 5 for something that is not a regular file.
TEST_F(LevelTool, ReverseToolReportsMissingAndShortFilesLikeThePrograms) {
  const ToolRun missing = runTool("unlevel nothere");
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.err.rfind("Runtime error 2 at ", 0), 0u) << missing.err;
  writeText("short", std::string(1907, '\3'));
  const ToolRun shortFile = runTool("unlevel short");
  EXPECT_EQ(shortFile.exitCode, 100);
  EXPECT_EQ(shortFile.err.rfind("Runtime error 100 at ", 0), 0u) << shortFile.err;
  EXPECT_TRUE(shortFile.out.empty());
  // A directory or a pipe in the file's place is 5, as a directory is to the
  // programs, and the pipe is not waited on.
  std::filesystem::create_directory("adir");
  // Nothing ever writes to this pipe, so an ordinary blocking open for reading would wait forever
  // and hang the test.
  ASSERT_EQ(mkfifo("apipe", 0600), 0);
  for (const char* name : {"adir", "apipe"}) {
    const ToolRun run = runTool(std::string("unlevel ") + name);
    EXPECT_EQ(run.exitCode, 5) << name;
    EXPECT_EQ(run.err, std::string("Runtime error 5 at ") + name + "\n");
  }
}

TEST_F(LevelTool, ReverseToolGivesBackTheCanonicalSource) {
  std::vector<std::string> lines = arenaSource();
  lines.erase(lines.begin());  // canonical text has no comment
  lines.push_back("cell 10 10 99");
  // Erasing the comment moved every line up by one, so row 10 is at index 19 - 2 = 17. The ? there
  // is what the formatter prints for code 99, whose number stands in the cell line.
  lines[static_cast<size_t>(arenaMapLine(10) - 2)][9] = '?';
  writeText("canon.txt", joinLines(lines));
  ASSERT_EQ(runTool("level canon.txt x.lev").exitCode, 0);
  const ToolRun run = runTool("unlevel x.lev");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Compares the whole text, so the order of the header keys, the spacing and the place of the
  // cell line must all match, not just the level they describe.
  EXPECT_EQ(run.out, joinLines(lines));
}

}  // namespace
