// wormrun's command line, driven with programs of the test's own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/pc.h"
#include "tests/support/testsupport.h"
#include "tools/wormrun/cli.h"

namespace {

using namespace pc;

// Runs wormrun's command line inside the test process and checks the exit code, both output
// streams and the closing report line. Three tiny programs make the effects visible: one waits for
// scripted keys, one turns the seed into its exit code, and one needs a data file. The WormrunCli
// tests write their scripts into a scratch directory, call runCli and examine the Outcome it
// returns.
int waitsForEsc() {
  biosSetMode(kModeGraphics);
  // Marks the first pixel, which the snapshot test reads back as byte 0 of mid.raw.
  videoMemory()[0] = 12;
  // Other keys are read and dropped. Without an Esc, the run ends only from outside: by a quit,
  // the time limit or the end of the script.
  for (;;)
    if (keyPressed() && readKey() == 27) return 0;
}

// The remainder keeps the code within 0 to 199. The seeds used here give 42, 43, 34, 1 and 0, so
// none is mistaken for wormrun's own 124 or 125.
int seedAsExit() { return static_cast<int>(clockSeed() % 200); }

// The name is relative, so --dir decides whether the file is found. The return is reached only if
// the open succeeds; otherwise the run ends with error 2.
int needsItsFile() {
  DosFile f;
  dosOpenRead(f, "zorpal.pal");
  return 0;
}

const std::vector<wormrun::Program> kPrograms = {
    {"waiter", waitsForEsc}, {"seed", seedAsExit}, {"reader", needsItsFile}};

struct Outcome {
  int code;
  std::string out, err;
  // Trailing newlines are stripped from a copy first, or the search would find the final one and
  // give an empty line: "a\nb\n" becomes "a\nb" and yields "b". With no newline left, the whole
  // text is the line.
  std::string lastLine() const {
    std::string s = out;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s.substr(s.find_last_of('\n') == std::string::npos ? 0 : s.find_last_of('\n') + 1);
  }
};

// Takes the arguments by value because it puts the program name in front of them.
Outcome runCli(std::vector<std::string> args) {
  args.insert(args.begin(), "wormrun");
  std::vector<const char*> argv;
  // The pointers refer to the strings in args, which must stay unchanged until main has returned.
  for (const std::string& a : args) argv.push_back(a.c_str());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int code = wormrun::main(static_cast<int>(argv.size()), argv.data(), kPrograms);
  Outcome o{code, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
  return o;
}

class WormrunCli : public testsupport::ScratchTest {};

// +500 counts from the event before it, so Esc comes at 1000 + 500 = 1500 ms. The x shows that
// another key does not end the wait.
TEST_F(WormrunCli, RunsTheScriptAndReportsTheExit) {
  testsupport::writeFile("s.txt", std::string("# wait, then leave\n1000 key x\n+500 key Esc\n"));
  Outcome o = runCli({"waiter", "--script", "s.txt"});
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.lastLine(), "wormrun: exit 0 at 1500 ms");
}

// With no event to wait for, virtual time cannot advance, so the run stops at 0 ms instead of
// hanging.
TEST_F(WormrunCli, NoScriptLeftIs124) {
  Outcome o = runCli({"waiter"});
  EXPECT_EQ(o.code, 124);
  EXPECT_EQ(o.lastLine(), "wormrun: exit 124 at 0 ms");
  EXPECT_NE(o.err.find("waiting for input with no script left"), std::string::npos);
}

TEST_F(WormrunCli, MaxMs) {
  testsupport::writeFile("s.txt", std::string("9000 key Esc\n"));
  Outcome o = runCli({"waiter", "--script", "s.txt", "--max-ms", "2000"});
  EXPECT_EQ(o.code, 124);
  // The clock stops at the limit and does not jump on to the key at 9000.
  EXPECT_EQ(o.lastLine(), "wormrun: exit 124 at 2000 ms");
  EXPECT_NE(o.err.find("virtual time limit reached"), std::string::npos);
}

TEST_F(WormrunCli, SeedAndDir) {
  EXPECT_EQ(runCli({"seed", "--seed", "42"}).code, 42);
  std::filesystem::create_directory("game");
  testsupport::writeFile("game/zorpal.pal", std::vector<uint8_t>(768));
  // The palette exists only below game/, so the same program fails here and succeeds once --dir
  // points there.
  EXPECT_EQ(runCli({"reader"}).code, 2);
  Outcome o = runCli({"reader", "--dir", "game"});
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.lastLine(), "wormrun: exit 0 at 0 ms");
}

// A recorded script names its seed; --seed on the command line wins over it.
TEST_F(WormrunCli, TheScriptsSeedUnlessTheCommandLineGivesOne) {
  testsupport::writeFile("s.txt", std::string("seed 1234\n"));
  EXPECT_EQ(runCli({"seed", "--script", "s.txt"}).code, 1234 % 200);
  EXPECT_EQ(runCli({"seed", "--script", "s.txt", "--seed", "42"}).code, 42);
  // The order of the two options makes no difference: the command line's seed wins from either
  // side.
  EXPECT_EQ(runCli({"seed", "--seed", "43", "--script", "s.txt"}).code, 43);
  testsupport::writeFile("none.txt", std::string("# no seed\n"));
  EXPECT_EQ(runCli({"seed", "--script", "none.txt"}).code, 1);  // the default
  testsupport::writeFile("bad.txt", std::string("# header\nseed x\n"));
  Outcome o = runCli({"seed", "--script", "bad.txt"});
  EXPECT_EQ(o.code, 125);
  EXPECT_NE(o.err.find("bad.txt: line 2: seed: needs a number"), std::string::npos) << o.err;
  EXPECT_EQ(o.lastLine(), "wormrun: exit 125 at 0 ms");
}

// A recorded run of any length replays to its quit: the default time limit is
// counted from the script's last event; --max-ms still sets it.
TEST_F(WormrunCli, ALongScriptRunsToItsEndUnlessMaxMsSaysOtherwise) {
  testsupport::writeFile("s.txt", std::string("seed 5\n3599000 key x\n3600000 quit\n"));
  Outcome o = runCli({"waiter", "--script", "s.txt"});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.lastLine(), "wormrun: exit 0 at 3600000 ms");
  // This limit falls before the first event at 3599000, so neither the key nor the quit is
  // reached.
  o = runCli({"waiter", "--script", "s.txt", "--max-ms", "600000"});
  EXPECT_EQ(o.code, 124);
  EXPECT_EQ(o.lastLine(), "wormrun: exit 124 at 600000 ms");
}

TEST_F(WormrunCli, RunTimeErrorReport) {
  Outcome o = runCli({"reader"});
  EXPECT_EQ(o.code, 2);
  // The whole error stream is compared, so an extra message would fail the test.
  EXPECT_EQ(o.err, "Runtime error 2 at zorpal.pal\n");
  EXPECT_EQ(o.lastLine(), "wormrun: exit 2 at 0 ms");
}

TEST_F(WormrunCli, SnapAtExitAndScriptSnapsAreRelativeToTheCaller) {
  std::filesystem::create_directory("game");
  testsupport::writeFile("s.txt", std::string("10 snap mid.raw\n20 key Esc\n"));
  Outcome o = runCli({"waiter", "--dir", "game", "--script", "s.txt", "--snap-at-exit", "end.png"});
  EXPECT_EQ(o.code, 0);
  // A .raw snapshot is 320 x 200 = 64000 pixel bytes and 768 more, room for 256 colours of three
  // bytes.
  EXPECT_EQ(testsupport::readFile("mid.raw").size(), 64768u);
  EXPECT_EQ(testsupport::readFile("mid.raw")[0], 12);
  EXPECT_TRUE(testsupport::fileExists("end.png"));
}

TEST_F(WormrunCli, BadCommandLinesAre125) {
  testsupport::writeFile("bad.txt", std::string("10 key a\nnonsense\n"));
  ASSERT_EQ(::mkfifo("pipe.txt", 0644), 0);  // nobody writes it: reading would wait for ever
  testsupport::writeFile("long.txt", std::string("10 key a\n"));
  ASSERT_EQ(::truncate("long.txt", 17 << 20),
            0);  // longer than any script: taken for an endless file
  // The field says is a fragment that must appear in the error output, not the whole message.
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{}, "usage"},
      {{"nosuch"}, "unknown program"},
      {{"waiter", "--seed"}, "needs a value"},
      {{"waiter", "--seed", "x"}, "--seed"},
      {{"waiter", "--max-ms", "-1"}, "--max-ms"},
      {{"waiter", "--frobnicate", "1"}, "unknown option"},
      {{"waiter", "--script", "missing.txt"}, "cannot read the script"},
      {{"waiter", "--script", "."}, "cannot read the script"},  // a directory: no crash
      {{"waiter", "--script", "bad.txt"}, "bad.txt: line 2: "},
      {{"waiter", "--script", "pipe.txt"}, "pipe.txt: not a regular file"},
      {{"waiter", "--script", "/dev/zero"}, "/dev/zero: not a regular file"},  // endless
      {{"waiter", "--script", "long.txt"}, "long.txt: longer than"},
      {{"waiter", "--max-ms", "1125899906842625"}, "--max-ms"},
      {{"waiter", std::string(5000, '-')}, "characters)"},
      {{"waiter", "--snap-at-exit", "x.bmp"}, ".png or .raw"},
      {{"waiter", "--dir", "nowhere"}, "nowhere"},
  };
  for (const Case& c : cases) {
    Outcome o = runCli(c.args);
    EXPECT_EQ(o.code, 125) << c.says;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    // An argument of 5000 dashes must not be echoed in full, so the message length is bounded.
    EXPECT_LT(o.err.size(), 400u);
    // Time 0 shows that the command line was refused before the program had waited for anything.
    EXPECT_EQ(o.lastLine(), "wormrun: exit 125 at 0 ms");
  }
}

// A snapshot that cannot be written fails the run (125) in place of 0 or 124; a
// run-time error keeps its number.
TEST_F(WormrunCli, ASnapshotNotWrittenFailsTheRun) {
  testsupport::writeFile("s.txt", std::string("10 snap nowhere/mid.png\n20 key Esc\n"));
  Outcome o = runCli({"waiter", "--script", "s.txt"});
  EXPECT_EQ(o.code, 125);
  EXPECT_NE(o.err.find("snap: cannot write nowhere/mid.png"), std::string::npos) << o.err;
  // The failed snapshot at 10 ms does not stop the run: it goes on to the Esc at 20 and only then
  // reports 125.
  EXPECT_EQ(o.lastLine(), "wormrun: exit 125 at 20 ms");
  o = runCli({"waiter", "--snap-at-exit", "nowhere/end.raw"});  // ends with 124: no script
  EXPECT_EQ(o.code, 125);
  EXPECT_EQ(o.lastLine(), "wormrun: exit 125 at 0 ms");
  o = runCli({"reader", "--snap-at-exit", "nowhere/end.raw"});
  EXPECT_EQ(o.code, 2);
  ASSERT_EQ(::mkfifo("pipe.raw", 0644), 0);  // nobody reads it: the snapshot fails, nothing waits
  o = runCli({"waiter", "--snap-at-exit", "pipe.raw"});
  EXPECT_EQ(o.code, 125);
  // Seed 0 makes the program return 0, so this is the plain success that the failures above are
  // compared with.
  o = runCli({"seed", "--seed", "0", "--snap-at-exit", "fine.raw"});
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(testsupport::readFile("fine.raw").size(), 64768u);
}

// A script from a stranger writes nowhere but below wormrun's own directory, and
// runs for no longer than a day of virtual time: an absolute snapshot name, one
// with a ".." part, or a time past the limit is refused before the run starts,
// with its line, and nothing is written. --snap-at-exit stays free.
TEST_F(WormrunCli, AStrangersScriptIsHeldToItsDirectoryAndADay) {
  namespace fs = std::filesystem;
  // The working directory becomes run/, one level below photo.png, so the ".." names in the cases
  // lead to a real file. The folder sub must exist for sub/../../photo.png to resolve.
  fs::create_directories("run/sub");
  testsupport::writeFile("photo.png", std::string("mine"));
  // The absolute path is taken before the chdir, because it would name a file below run/
  // afterwards.
  const std::string photo = (fs::current_path() / "photo.png").string();
  ASSERT_EQ(::chdir("run"), 0);
  struct Case {
    std::string script;
    const char* says;
  };
  const Case cases[] = {
      {"10 key x\n20 snap " + photo + "\n30 key Esc\n", "line 2: snap: "},
      {"10 snap ../photo.png\n", "line 1: snap: "},
      {"10 snap ../../x.raw\n", "line 1: snap: "},
      {"10 snap sub/../../photo.png\n", "line 1: snap: "},
      {"10 snap sub/..\n", "line 1: snap: "},
      {"86400001 key Esc\n", "line 1: bad time"},
      {"1125899906842624 key a\n", "line 1: bad time"},
      {"86400000 key a\n+1 key Esc\n", "line 2: time"},
  };
  for (const Case& c : cases) {
    testsupport::writeFile("s.txt", c.script);
    const Outcome o = runCli({"waiter", "--script", "s.txt"});
    EXPECT_EQ(o.code, 125) << c.script;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << c.script << o.err;
    EXPECT_EQ(o.lastLine(), "wormrun: exit 125 at 0 ms") << c.script;
  }
  // Checks the contents and not just that the file exists, since an overwritten photo would still
  // be there.
  EXPECT_EQ(testsupport::readFile(photo), std::vector<uint8_t>({'m', 'i', 'n', 'e'}));
  EXPECT_FALSE(fs::exists("../x.raw"));
  EXPECT_FALSE(fs::exists("../../x.raw"));
  // The day also bounds --max-ms: 86400001 is refused here, while the run below accepts 86400000.
  EXPECT_EQ(runCli({"waiter", "--max-ms", "86400001"}).code, 125);

  // Plain relative names, with folders and dots in them, are taken as given.
  testsupport::writeFile("s.txt",
                         std::string("10 snap sub/a..b.png\n20 snap ..c.raw\n+1 key Esc\n"));
  // Two dots inside a name, as in a..b.png or ..c.raw, are not a ".." part, so both snapshots are
  // written.
  Outcome o = runCli({"waiter", "--script", "s.txt", "--max-ms", "86400000"});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_TRUE(fs::exists("sub/a..b.png"));
  EXPECT_TRUE(fs::exists("..c.raw"));
  o = runCli({"waiter", "--snap-at-exit", (fs::current_path() / ".." / "end.raw").string()});
  // The code is 124 because the waiter has no script, and the exit snapshot is still written after
  // such an end.
  EXPECT_EQ(o.code, 124) << o.err;
  EXPECT_TRUE(fs::exists("../end.raw"));
}

TEST(WormrunFormat, Milliseconds) {
  EXPECT_EQ(wormrun::formatMs(0), "0");
  EXPECT_EQ(wormrun::formatMs(1500), "1500");
  // The value is about 14.26737, so it is rounded to three decimals; the other cases show that
  // trailing zeros are dropped.
  EXPECT_EQ(wormrun::formatMs(1000.0 / 70.09), "14.267");
  EXPECT_EQ(wormrun::formatMs(2.5), "2.5");
}

}  // namespace
