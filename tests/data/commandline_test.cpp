// wormdata's command line: a bad one is told in one line with the usage exit
// code and nothing is done, while a fault in the data stays exit 1; --help lists
// every command.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/pc.h"
#include "tests/data/datatestutil.h"
#include "tests/support/testsupport.h"

namespace {

using namespace datatest;
namespace fs = std::filesystem;

// Runs the built tool through the shell and judges it by exit code, captured output and files left
// behind. Each runTool call overwrites tool.out and tool.err in the current directory, so a run's
// text has to be taken from its ToolRun and not from those files later. One test covers command
// lines refused before any work, one covers sources that fail once the command runs, and the last
// covers the options that answer without doing the command.
class WormdataCommandLine : public testsupport::ScratchTest {};

TEST_F(WormdataCommandLine, BadCommandLinesAreOneLineAndTheUsageCode) {
  writeText("good.txt", joinLines(arenaSource()));
  const std::string data = WORM_DATA_DIR;
  const struct {
    std::string arguments;
    std::string says;
  } cases[] = {
      {"", "wormdata: no command given"},
      {"frobnicate a b", "wormdata: unknown command 'frobnicate'"},
      {"--frobnicate", "wormdata: unknown command '--frobnicate'"},
      {"LEVEL good.txt out", "unknown command 'LEVEL'"},
      {"level good.txt", "wormdata: usage: wormdata level SRC OUT"},
      {"level good.txt out extra", "usage: wormdata level SRC OUT"},
      {"unlevel", "usage: wormdata unlevel FILE"},
      {"count 3", "usage: wormdata count SRC|N OUT"},
      {"check good.txt", "usage: wormdata check LEVEL --data DIR [--secret-route]"},
      {"check --data " + data, "usage: wormdata check"},
      {"check good.txt --data", "--data needs a value"},
      {"check good.txt --data " + data + " --scale 2", "check takes no option '--scale'"},
      {"check good.txt --data " + data + " --secret", "check takes no option '--secret'"},
      {"render-level good.txt --data " + data + " out.png --scale 17", "bad scale '17' (1 to 16)"},
      {"render-level good.txt --data " + data + " out.png --scale x", "bad scale 'x'"},
      {"render-level good.txt --palette p out.png", "render-level takes no option '--palette'"},
      {"render-world w --data " + data + " out.png", "render-world takes no option '--data'"},
      {"render-picture p out.png", "usage: wormdata render-picture"},
      {"font-sheet out.png", "usage: wormdata font-sheet --data DIR OUT.png [--scale N]"},
      {"icon w p 32", "usage: wormdata icon WORLD PAL SIZE OUT.png [TILES]"},
      {"'" + std::string(300, 'x') + "'", "... (300 characters)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = runTool(c.arguments);
    EXPECT_EQ(run.exitCode, pc::kUsageExit);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // The first newline must also be the last character. An empty message would satisfy this
    // alone, as both sides become npos, so it relies on the search for says above.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    // The 300-character command name could not fit under this limit, so the message has to shorten
    // it and give its length instead.
    EXPECT_LT(run.err.size(), 200u);
    EXPECT_EQ(run.out, "");
  }
  // Scanned once after all the cases, so a stray out or out.png from any of them shows here. The
  // tool. prefix lets through the two files runTool itself creates.
  for (const fs::directory_entry& e : fs::directory_iterator("."))
    EXPECT_TRUE(e.path().filename() == "good.txt" ||
                e.path().filename().string().rfind("tool.", 0) == 0)
        << "written: " << e.path();
}

TEST_F(WormdataCommandLine, FaultsInTheDataStayExitOne) {
  writeText("bad.txt", "world 1\n");
  const ToolRun missing = runTool("level missing.txt out.lev");
  EXPECT_EQ(missing.exitCode, 1) << missing.err;
  const ToolRun bad = runTool("level bad.txt out.lev");
  EXPECT_EQ(bad.exitCode, 1) << bad.err;
  EXPECT_EQ(bad.err.rfind("bad.txt:", 0), 0u) << bad.err;
  // A source named like an option is still a source for the compilers.
  const ToolRun dashed = runTool("level --x.txt out.lev");
  // No file has this name, so exit 1 shows the word was taken as a source to open; taken as an
  // option it would give the usage code.
  EXPECT_EQ(dashed.exitCode, 1) << dashed.err;
  EXPECT_FALSE(fs::exists("out.lev"));
}

TEST_F(WormdataCommandLine, HelpListsEveryCommandAndWins) {
  // These lines would otherwise be refused for missing arguments or an unknown command, or
  // answered by --version, so --help has to be noticed before any of that.
  for (const char* arguments :
       {"--help", "level --help", "frobnicate --help", "--version --help"}) {
    SCOPED_TRACE(arguments);
    const ToolRun run = runTool(arguments);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("Usage: wormdata ", 0), 0u) << run.out;
    // The newline and two spaces before the name and the space after it pin a whole entry: "font"
    // cannot match inside "font-sheet", nor "level" inside "unlevel".
    for (const char* command : {"level", "unlevel", "font", "palette", "picture", "world", "count",
                                "check", "render-level", "render-world", "render-picture",
                                "font-sheet", "glyph-distance", "menu-contrast", "icon"})
      EXPECT_NE(run.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
  }
  const ToolRun version = runTool("check --version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("wormdata (", 0), 0u) << version.out;
}

}  // namespace
