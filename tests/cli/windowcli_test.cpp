// The window programs' command line as parseWindowCommand reads it: every option,
// its values and their limits, the faults, and which answer wins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windowcli.h"

namespace {

using Action = pc::WindowCommand::Action;
using Scaling = pc::WindowOptions::Scaling;

// Unlike main's argv, this one has no null pointer at its end, so the parser must stop by the
// count. The pointers lead into args, which outlives the call.
pc::WindowCommand parse(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"wormgame"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return pc::parseWindowCommand(static_cast<int>(argv.size()), argv.data());
}

// The brackets make empty words and stray blanks visible in a failure message: --window with an
// empty value shows as [--window] [].
std::string shown(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args) text += "[" + a + "] ";
  return text;
}

TEST(WindowCommand, NoOptionsRunWithTheDefaults) {
  const pc::WindowCommand c = parse({});
  EXPECT_EQ(c.action, Action::Run);
  EXPECT_FALSE(c.options.fullScreen);
  // 0 by 0 stands for no size asked for. It cannot be mistaken for a request, since --window
  // refuses a zero in either place.
  EXPECT_EQ(c.options.width, 0);
  EXPECT_EQ(c.options.height, 0);
  EXPECT_EQ(c.options.scaling, Scaling::Sharp);
  EXPECT_EQ(c.options.recordPath, "");
  EXPECT_EQ(c.options.snapAtExit, "");
  EXPECT_EQ(c.fault, "");
}

TEST(WindowCommand, OptionsThatRun) {
  struct Case {
    std::vector<std::string> args;
    bool fullScreen;
    int width, height;
    Scaling scaling;
    std::string record, snap;
  };
  // The rows fix these rules: a value may follow as the next word or after an equals sign, the
  // last of several equal options wins, and only the first equals sign splits, so a=b.raw stays
  // whole. Sizes are decimal despite leading zeros: 0640 is 640, not the octal 416.
  const Case cases[] = {
      {{"--fullscreen"}, true, 0, 0, Scaling::Sharp, "", ""},
      {{"--fullscreen", "--fullscreen"}, true, 0, 0, Scaling::Sharp, "", ""},
      {{"--window", "640x480"}, false, 640, 480, Scaling::Sharp, "", ""},
      {{"--window=640x480"}, false, 640, 480, Scaling::Sharp, "", ""},
      {{"--window", "1x1"}, false, 1, 1, Scaling::Sharp, "", ""},  // raised by the backend
      {{"--window", "16384x16384"}, false, 16384, 16384, Scaling::Sharp, "", ""},
      {{"--window", "0640x0480"}, false, 640, 480, Scaling::Sharp, "", ""},
      {{"--window", "640x480", "--window", "800x600"}, false, 800, 600, Scaling::Sharp, "", ""},
      {{"--scaling", "nearest"}, false, 0, 0, Scaling::Nearest, "", ""},
      {{"--scaling", "nearest", "--scaling", "sharp"}, false, 0, 0, Scaling::Sharp, "", ""},
      {{"--scaling=nearest"}, false, 0, 0, Scaling::Nearest, "", ""},
      {{"--record", "input.txt"}, false, 0, 0, Scaling::Sharp, "input.txt", ""},
      {{"--snap-at-exit", "end.png"}, false, 0, 0, Scaling::Sharp, "", "end.png"},
      {{"--snap-at-exit=a=b.raw"}, false, 0, 0, Scaling::Sharp, "", "a=b.raw"},
      // A value is taken as it stands, even one that looks like an option.
      {{"--record", "--help"}, false, 0, 0, Scaling::Sharp, "--help", ""},
      {{"--snap-at-exit", "-x.raw"}, false, 0, 0, Scaling::Sharp, "", "-x.raw"},
      {{"--window", "320x200", "--scaling", "nearest", "--record", "r.txt", "--snap-at-exit",
        "s.raw"},
       false,
       320,
       200,
       Scaling::Nearest,
       "r.txt",
       "s.raw"},
      {{"--fullscreen", "--scaling", "sharp", "--record", "r"},
       true,
       0,
       0,
       Scaling::Sharp,
       "r",
       ""},
  };
  for (const Case& k : cases) {
    const pc::WindowCommand c = parse(k.args);
    // The fault is streamed too, so a row that is refused by mistake tells the parser's reason.
    EXPECT_EQ(c.action, Action::Run) << shown(k.args) << c.fault;
    EXPECT_EQ(c.options.fullScreen, k.fullScreen) << shown(k.args);
    EXPECT_EQ(c.options.width, k.width) << shown(k.args);
    EXPECT_EQ(c.options.height, k.height) << shown(k.args);
    EXPECT_EQ(c.options.scaling, k.scaling) << shown(k.args);
    EXPECT_EQ(c.options.recordPath, k.record) << shown(k.args);
    EXPECT_EQ(c.options.snapAtExit, k.snap) << shown(k.args);
  }
}

TEST(WindowCommand, FaultsAreOneShortLine) {
  // says is a part of the fault, so a row can check the wording closely or just the kind of fault.
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // A missing value and an empty one differ: --window as the last word needs a value, while
  // --window= has a bad one. An option takes the next word whatever it is, so --window
  // --fullscreen is a bad size. The clash of --fullscreen and --window is told only if nothing
  // else is wrong: with --scaling x after both, the bad scaling is reported.
  const Case cases[] = {
      {{"--window"}, "'--window' needs a value"},
      {{"--window", "0x5"}, "bad window size '0x5'"},
      {{"--window", "5x0"}, "bad window size"},
      {{"--window", "12x"}, "bad window size '12x'"},
      {{"--window", "x12"}, "bad window size"},
      {{"--window", "axb"}, "bad window size 'axb'"},
      {{"--window", "640"}, "bad window size"},
      {{"--window", "99999x10"}, "bad window size '99999x10'"},
      {{"--window", "16385x10"}, "1 to 16384"},
      {{"--window", "10x16385"}, "bad window size"},
      {{"--window", "4294967936x480"}, "bad window size"},  // past int: not wrapped to 640
      {{"--window", "-640x480"}, "bad window size"},
      {{"--window", "+640x480"}, "bad window size"},
      {{"--window", " 640x480"}, "bad window size"},
      {{"--window", "640x480 "}, "bad window size"},
      {{"--window", "640x480x2"}, "bad window size"},
      {{"--window", "640X480"}, "bad window size"},
      {{"--window", "640,480"}, "bad window size"},
      {{"--window", ""}, "bad window size ''"},
      {{"--window="}, "bad window size ''"},
      {{"--window", "--fullscreen"}, "bad window size '--fullscreen'"},
      {{"--fullscreen", "--window", "640x480"}, "--fullscreen and --window exclude each other"},
      {{"--window", "640x480", "--fullscreen"}, "exclude each other"},
      {{"--scaling"}, "'--scaling' needs a value"},
      {{"--scaling", "smooth"}, "bad scaling 'smooth' (sharp or nearest)"},
      {{"--scaling", "Sharp"}, "bad scaling"},
      {{"--record"}, "'--record' needs a value"},
      {{"--record", ""}, "'--record' needs a file"},
      {{"--record="}, "needs a file"},
      {{"--snap-at-exit"}, "'--snap-at-exit' needs a value"},
      {{"--snap-at-exit", ""}, "needs a file"},
      {{"--snap-at-exit", "end.jpg"}, "bad snapshot name 'end.jpg' (FILE.png or FILE.raw)"},
      {{"--snap-at-exit", "-"}, "bad snapshot name"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-f"}, "unknown option '-f'"},
      {{"fullscreen"}, "unknown option 'fullscreen'"},
      {{""}, "unknown option ''"},
      {{"--"}, "unknown option '--'"},
      {{"--Fullscreen"}, "unknown option"},
      {{"--fullscreen=yes"}, "'--fullscreen' takes no value"},
      {{"--version=2"}, "takes no value"},
      // The first fault is the one told.
      {{"--bogus", "--window", "axb"}, "unknown option '--bogus'"},
      {{"--window", "axb", "--bogus"}, "bad window size 'axb'"},
      {{"--fullscreen", "--window", "640x480", "--scaling", "x"}, "bad scaling"},
      // A newline or other control character in a word does not break the line,
      // and a long word is cut short.
      {{"--bad\nsecond line"}, "unknown option '--bad?second line'"},
      {{"--window", "1\r2"}, "'1?2'"},
      {{std::string(5000, '-')}, "... (5000 characters)"},
  };
  for (const Case& k : cases) {
    const pc::WindowCommand c = parse(k.args);
    // Every fault leads to the same action, so only the text tells them apart.
    EXPECT_EQ(c.action, Action::Usage) << shown(k.args);
    EXPECT_NE(c.fault.find(k.says), std::string::npos) << shown(k.args) << "says: " << c.fault;
    // Together with the length check below, this keeps the fault to one short line whatever was
    // typed; the newline in the --bad row has to come out as a question mark.
    EXPECT_EQ(c.fault.find_first_of("\n\r"), std::string::npos) << shown(k.args);
    // The row of 5000 dashes is what tests this bound: the word is cut, but the fault still gives
    // its full length.
    EXPECT_LT(c.fault.size(), 120u) << shown(k.args);
  }
}

// --help and --version answer whatever else the command line holds; --help first.
TEST(WindowCommand, HelpAndVersionWin) {
  struct Case {
    std::vector<std::string> args;
    Action action;
  };
  // A fault does not end the search: --bogus --help is still Help, and --version counts even when
  // a --window without its value follows. Only a word taken as a value is passed over, so --record
  // --version runs with a file of that name, and --window --help is a bad size.
  const Case cases[] = {
      {{"--help"}, Action::Help},
      {{"-h"}, Action::Help},
      {{"--version"}, Action::Version},
      {{"--fullscreen", "--help"}, Action::Help},
      {{"--help", "--bogus"}, Action::Help},
      {{"--bogus", "--help"}, Action::Help},
      {{"--window", "axb", "--help"}, Action::Help},
      {{"--fullscreen", "--window", "1x1", "--help"}, Action::Help},
      {{"--version", "--help"}, Action::Help},
      {{"--help", "--version"}, Action::Help},
      {{"--bogus", "--version"}, Action::Version},
      {{"--version", "--window"}, Action::Version},
      {{"--scaling", "smooth", "--version"}, Action::Version},
      // As a value it is not an answer asked for.
      {{"--record", "--version"}, Action::Run},
      {{"--window", "--help"}, Action::Usage},
  };
  // Only the action is compared; what the options and the fault hold beside Help or Version is
  // left open.
  for (const Case& k : cases) EXPECT_EQ(parse(k.args).action, k.action) << shown(k.args);
}

TEST(WindowCommand, TheUsageNamesTheProgramAndEveryOption) {
  const std::string usage = pc::windowUsage("mapedit");
  // The name passed in must appear in the first line; mapedit is used here, not the wormgame that
  // parse puts into argv[0], so a fixed name would show.
  EXPECT_EQ(usage.rfind("Usage: mapedit [OPTION]...\n", 0), 0u) << usage;
  EXPECT_EQ(usage.back(), '\n');
  // The options are searched for together with their value's form, so a change to the accepted
  // scalings or to the size format has to be made in the usage as well.
  for (const char* option : {"--fullscreen", "--window WIDTHxHEIGHT", "--scaling sharp|nearest",
                             "--record FILE", "--snap-at-exit FILE", "--help", "--version"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  // Walks the usage line by line; end is the index of the newline, so end - start is the length
  // without it. The first line has 26 characters: end is 26 and the next line starts at 27. At
  // most 80 are allowed, so that the text fits a terminal of that width.
  for (size_t start = 0; start < usage.size();) {
    const size_t end = usage.find('\n', start);
    EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
    start = end + 1;
  }
}

}  // namespace
