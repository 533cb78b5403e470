// Scripts and headless runs: parsing, event delivery, idle ends, the time limit, snapshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/headless.h"
#include "platform/pc.h"
#include "tests/support/testsupport.h"

namespace {

using namespace pc;
using headless::ScriptEvent;

// Eleven lines give nine events, since the comment line and the blank line give none. A plain time
// is absolute and a "+" time counts from the event before: 100, +50 is 150, 200, +0 is 200, +1 is
// 201, 300, 300, 400, +10 is 410.
TEST(ScriptParse, GoodLines) {
  std::vector<ScriptEvent> ev;
  std::string error;
  ASSERT_TRUE(
      headless::parseScript("# a comment line\n"
                            "\n"
                            "100 key a\n"
                            "+50 key Enter   # typed after 150 ms\n"
                            "  200 mouse 639 199 3\n"
                            "+0 key #\n"
                            "+1 key # # the hash key, then a comment\n"
                            "300 snap out.png\n"
                            "300 snap OUT.RAW\r\n"
                            "400 key scan:59\n"
                            "+10 key code:13\n",
                            ev, error))
      << error;
  ASSERT_EQ(ev.size(), 9u);
  EXPECT_EQ(ev[0].kind, ScriptEvent::Key);
  EXPECT_EQ(ev[0].timeMs, 100u);
  // A key word is the BIOS pair, scan code in the high byte and character in the low one: 0x1E is
  // the A key and 0x61 is 'a'.
  EXPECT_EQ(ev[0].keyWord, 0x1E61);
  EXPECT_EQ(ev[1].timeMs, 150u);
  EXPECT_EQ(ev[1].keyWord, 0x1C0D);
  EXPECT_EQ(ev[2].kind, ScriptEvent::Mouse);
  EXPECT_EQ(ev[2].timeMs, 200u);
  EXPECT_EQ(ev[2].mouseX, 639);
  EXPECT_EQ(ev[2].mouseY, 199);
  EXPECT_EQ(ev[2].mouseButtons, 3);
  // The "+0" counts from the mouse event at 200, so a relative time follows the previous event
  // whatever its kind.
  EXPECT_EQ(ev[3].timeMs, 200u);
  // A "#" standing where the key name belongs is the key itself; the second "#" on the next script
  // line starts a comment.
  EXPECT_EQ(ev[3].keyWord & 0xFF, '#');
  EXPECT_EQ(ev[4].timeMs, 201u);
  EXPECT_EQ(ev[5].kind, ScriptEvent::Snap);
  EXPECT_EQ(ev[5].file, "out.png");
  // This line ended in CR LF, so the CR must not become part of the name; the extension is
  // accepted in capitals and kept as written.
  EXPECT_EQ(ev[6].file, "OUT.RAW");
  // scan:59 fills the high byte and leaves the character 0, as for a key that types no character.
  EXPECT_EQ(ev[7].keyWord, 59 << 8);
  EXPECT_EQ(ev[8].timeMs, 410u);
  EXPECT_EQ(ev[8].keyWord & 0xFF, 13);
}

TEST(ScriptParse, BadLines) {
  struct Case {
    const char* line;
    const char* says;
  };
  // Each entry pairs a bad line with a fragment its message must hold, so a line refused for the
  // wrong reason fails too. The limits are tried one past the end: X 640, Y 200, buttons 8.
  const Case cases[] = {
      {"abc key a", "bad time"},
      {"-5 key a", "bad time"},
      {"+ key a", "bad time"},
      {"10.5 key a", "bad time"},
      {"10", "no action"},
      {"10 jump", "unknown action"},
      {"10 key", "no key name"},
      {"10 key Foo", "unknown key name"},
      {"10 key F11", "unknown key name"},
      {"10 key code:300", "unknown key name"},
      {"10 key a b", "unexpected"},
      {"10 mouse 1 2", "needs X Y BUTTONS"},
      {"10 mouse 640 0 0", "X must be"},
      {"10 mouse 0 200 0", "Y must be"},
      {"10 mouse 0 0 8", "BUTTONS must be"},
      {"10 mouse 0 0 1 4", "unexpected"},
      {"10 snap", "no file name"},
      {"10 snap picture.bmp", ".png or .raw"},
      {"10 snap /home/me/photo.png", "not a plain relative name"},
      {"10 snap ../../x.raw", "not a plain relative name"},
      {"10 snap a/../b.raw", "not a plain relative name"},
      {"10 snap a/..", ".png or .raw"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptEvent> ev;
    std::string error;
    // A good line goes first, so the message must count lines and say 2; a parser that reported 1
    // every time would fail here.
    EXPECT_FALSE(headless::parseScript(std::string("1 key a\n") + c.line + "\n", ev, error))
        << c.line;
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << c.line << " -> " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
  }
  std::vector<ScriptEvent> ev;
  std::string error;
  // Each line is good alone; the second is refused because its absolute time, 50, lies before the
  // 100 already reached.
  EXPECT_FALSE(headless::parseScript("100 key a\n50 key b\n", ev, error));
  EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
}

// Times stay within what the clock can hold: a chain of "+" times that would pass
// the latest time (and in the end overflow) is refused at the line that passes it.
TEST(ScriptParse, TimesPastTheLatestAreRefused) {
  const std::string latest = std::to_string(headless::kLatestEventMs);
  std::vector<ScriptEvent> ev;
  std::string error;
  // The latest time itself is still allowed, and "+0" after it stays exactly on it.
  EXPECT_TRUE(headless::parseScript(latest + " key a\n+0 key b\n", ev, error)) << error;
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[1].timeMs, headless::kLatestEventMs);
  std::string chain;
  for (int i = 0; i < 20000; ++i) chain += "+" + latest + " key a\n";
  // Empties out the two events of the parse that succeeded, so that the last check can show the
  // refused scripts left nothing behind.
  ev.clear();
  EXPECT_FALSE(headless::parseScript(chain, ev, error));
  EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
  EXPECT_NE(error.find("past the latest"), std::string::npos) << error;
  // An absolute time past the limit is reported as a bad time, unlike the "+" chain, whose single
  // steps are within range and whose sum is not.
  EXPECT_FALSE(headless::parseScript(
      "1 key a\n+1 key b\n" + std::to_string(headless::kLatestEventMs + 1) + " key c\n", ev,
      error));
  EXPECT_EQ(error.rfind("line 3: bad time", 0), 0u) << error;
  EXPECT_TRUE(ev.empty());
}

// A huge token is quoted cut short, so the message stays a line.
TEST(ScriptParse, AnOverlongTokenIsCutShortInTheMessage) {
  // The four lines below put the long token in turn where the action, the key name, the time and
  // the surplus word stand, as each place has a message of its own.
  const std::string token(100000, 'x');
  for (const std::string& line :
       {"10 " + token, "10 key " + token, token + " key a", "10 key a " + token}) {
    std::vector<ScriptEvent> ev;
    std::string error;
    EXPECT_FALSE(headless::parseScript(line + "\n", ev, error));
    EXPECT_LT(error.size(), 120u) << error;
    EXPECT_NE(error.find("\"xxxxxxxxxx"), std::string::npos) << error;
    EXPECT_NE(error.find("(100000 characters)"), std::string::npos) << error;
  }
}

// Every BIOS word has a name that reads back as that word, and the usual keys keep
// their own names: a recorded script is exact and still readable.
TEST(ScriptParse, EveryKeyWordHasANameThatReadsBack) {
  // The counter is wider than the word it tests: a 16-bit one would wrap from 0xFFFF to 0 and the
  // loop would not end.
  for (uint32_t w = 0; w <= 0xFFFF; ++w) {
    const std::string name = headless::keyNameOf(static_cast<uint16_t>(w));
    uint16_t back = 0;
    // ASSERT stops at the first word that fails, where EXPECT could print tens of thousands of
    // failures.
    ASSERT_TRUE(headless::keyWordOf(name, back)) << w << " -> " << name;
    ASSERT_EQ(back, w) << name;
  }
  struct Case {
    uint16_t word;
    const char* name;
  };
  // A word with no key name of its own falls back to a numeric form. With a zero low byte it is
  // named by its scan code (0x1E00 is scan:30); a word written whole is in decimal, so 0x1E01 is
  // 30 * 256 + 1 = 7681.
  const Case cases[] = {{0x1E61, "a"},       {0x2348, "H"},         {0x1C0D, "Enter"},
                        {0x3920, "Space"},   {0x4800, "Up"},        {0x3B00, "F1"},
                        {0x4400, "F10"},     {0x9800, "Alt+Up"},    {0x2B5C, "\\"},
                        {0x1E00, "scan:30"}, {0x0041, "word:65"},   {0x4C35, "word:19509"},
                        {0x0001, "code:1"},  {0x1E01, "word:7681"}, {0x0000, "scan:0"}};
  for (const Case& c : cases) EXPECT_EQ(headless::keyNameOf(c.word), c.name) << c.word;
  uint16_t word = 0;
  // 65535 is the largest word, so 65536 must be refused and not cut down to 0; a prefix with no
  // number after it is refused as well.
  EXPECT_FALSE(headless::keyWordOf("word:65536", word));
  EXPECT_FALSE(headless::keyWordOf("word:", word));
}

TEST(ScriptParse, EventLinesReadBackAsTheSameEvents) {
  std::vector<ScriptEvent> events(4);
  // Two events share the time 17, so reading back must keep their order as well as their times.
  events[0].timeMs = 17;
  events[0].keyWord = 0x4C35;
  events[1].kind = ScriptEvent::Mouse;
  events[1].timeMs = 17;
  events[1].mouseX = 639;
  events[1].mouseY = 3;
  events[1].mouseButtons = 5;
  events[2].kind = ScriptEvent::Snap;
  events[2].timeMs = 4000;
  events[2].file = "shot.png";
  events[3].kind = ScriptEvent::Quit;
  // The quit sits on the latest time allowed, so writing and reading must agree on that limit.
  events[3].timeMs = headless::kLatestEventMs;
  std::string text;
  // scriptLineOf gives the line without its newline, so whoever writes a script adds it.
  for (const ScriptEvent& e : events) text += headless::scriptLineOf(e) + "\n";
  EXPECT_EQ(text.substr(0, text.find('\n')), "17 key word:19509");
  std::vector<ScriptEvent> back;
  std::string error;
  ASSERT_TRUE(headless::parseScript(text, back, error)) << error << "\n" << text;
  ASSERT_EQ(back.size(), events.size());
  // Every field is compared for every kind, so a field the kind does not use must come back with
  // its default value.
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(back[i].kind, events[i].kind) << i;
    EXPECT_EQ(back[i].timeMs, events[i].timeMs) << i;
    EXPECT_EQ(back[i].keyWord, events[i].keyWord) << i;
    EXPECT_EQ(back[i].mouseX, events[i].mouseX) << i;
    EXPECT_EQ(back[i].mouseY, events[i].mouseY) << i;
    EXPECT_EQ(back[i].mouseButtons, events[i].mouseButtons) << i;
    EXPECT_EQ(back[i].file, events[i].file) << i;
  }
}

TEST(ScriptParse, SeedLine) {
  headless::Script script;
  std::string error;
  // 4294967295 is the largest 32-bit value. Comments and blank lines may come before the seed, but
  // an event may not, as the cases below show.
  ASSERT_TRUE(headless::parseScript("# recorded\n\nseed 4294967295  # the last one\n10 key a\n",
                                    script, error))
      << error;
  EXPECT_TRUE(script.hasSeed);
  EXPECT_EQ(script.seed, 4294967295u);
  ASSERT_EQ(script.events.size(), 1u);
  headless::Script none;
  ASSERT_TRUE(headless::parseScript("10 key a\n", none, error));
  // hasSeed tells a script without a seed line from one that gives a seed, whatever the number.
  EXPECT_FALSE(none.hasSeed);

  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"seed\n", "line 1: seed: needs a number"},
      {"seed -1\n", "line 1: seed: needs a number"},
      {"seed 4294967296\n", "line 1: seed: needs a number"},
      {"seed 0x10\n", "line 1: seed: needs a number"},
      {"seed 7 8\n", "line 1: unexpected \"8\" after the seed"},
      {"seed 7\nseed 8\n", "line 2: seed: given twice"},
      {"10 key a\nseed 7\n", "line 2: seed: only before the first event"},
      {"10 seed 7\n", "line 1: unknown action \"seed\""},
  };
  for (const Case& c : cases) {
    headless::Script bad;
    EXPECT_FALSE(headless::parseScript(c.text, bad, error)) << c.text;
    EXPECT_EQ(error.rfind(c.says, 0), 0u) << c.text << " -> " << error;
    // A refused script leaves nothing half filled: in "seed 7, seed 8" the first line was good,
    // yet no seed may remain.
    EXPECT_FALSE(bad.hasSeed);
    EXPECT_TRUE(bad.events.empty());
  }
  EXPECT_FALSE(headless::parseScript("10 quit now\n", script, error));
  EXPECT_EQ(error.rfind("line 1: unexpected \"now\" after the quit action", 0), 0u) << error;
}

// ---- Runs ----------------------------------------------------------------------------------

int waitsForEsc() {
  biosSetMode(kModeGraphics);
  // The loop has no delay in it, so under the headless clock time moves on only through the idle
  // rule. readKey takes the key out of the buffer, so keys other than Esc are dropped.
  for (;;) {
    if (keyPressed() && readKey() == 27) break;
  }
  biosSetMode(kModeText);
  return 0;
}

int pollsMouseUntilClick() {
  uint16_t b = 0, x = 0, y = 0;
  do {
    mouseGetState(b, x, y);
  } while (b == 0);
  // The exit code carries the check: 0 says that the click came with its own position, x 100, and
  // 1 that some other x was seen.
  return x == 100 ? 0 : 1;
}

// Polls the keyboard with Delay(0) between polls, as a screen does at speed 0. It
// gives up (99) after far more polls than the idle rule needs, so a fault fails the
// test instead of hanging it.
int pollsKeysWithZeroDelays() {
  for (long i = 0; i < 10000000; ++i) {
    if (keyPressed() && readKey() == 27) return 0;
    delayMs(0);
  }
  return 99;
}

// The mouse counterpart of the loop above, with the same bound and the same 99 for giving up.
int pollsMouseWithZeroDelays() {
  uint16_t b = 0, x = 0, y = 0;
  for (long i = 0; i < 10000000; ++i) {
    mouseGetState(b, x, y);
    if (b != 0) return 0;
    delayMs(0);
  }
  return 99;
}

// It neither returns nor asks for input, so the idle rule does not apply and the time limit has to
// end it.
int animatesForever() {
  for (;;) delayMs(20);
}

// The open of a missing file ends the program with run-time error 2, so the return is not reached.
// Callers need a directory that does not hold the file.
int failsWith2() {
  DosFile f;
  dosOpenRead(f, "zorpal.pal");
  return 0;
}

// Takes over the events alone; a seed line would need the Script form of parseScript. The check is
// an EXPECT because ASSERT cannot be used in a function that returns a value.
headless::Options withScript(const std::string& text) {
  headless::Options o;
  std::string error;
  EXPECT_TRUE(headless::parseScript(text, o.script, error)) << error;
  return o;
}

TEST(HeadlessRun, IdlePollingJumpsToTheNextScriptedEvent) {
  // The "a" at 5000 is read and dropped, then the wait jumps on to the Esc at 5000 + 2500 = 7500.
  headless::Result r = headless::run(waitsForEsc, withScript("5000 key a\n+2500 key Esc\n"));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_DOUBLE_EQ(r.endMs, 7500.0);
  EXPECT_EQ(r.message, "");
}

int countsKeysUntilEnded() {
  biosSetMode(kModeGraphics);
  // The first display byte holds the number of keys taken so far, so the snapshot at exit tells
  // how far the program came.
  for (uint8_t n = 1;; ++n) {
    (void)readKey();
    videoMemory()[0] = n;
    delayMs(30);
  }
}

// A quit ends the program with 0 at its time, in the wait that reaches it, as
// closing the window does: keys of the same time before it are still taken,
// events after it never are.
TEST(HeadlessRun, QuitEndsTheProgramWithZeroAtItsTime) {
  testsupport::ScratchDirectory scratch;
  headless::Options o =
      withScript("100 key a\n200 key b\n215 key c\n215 quit\n300 key d\n400 snap late.raw\n");
  o.snapAtExit = "end.raw";
  headless::Result r = headless::run(countsKeysUntilEnded, o);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.message, "");
  EXPECT_DOUBLE_EQ(r.endMs, 215.0);  // in the delay from 200 to 230
  // The keys at 100 and 200 were counted. The "c" at 215 arrives during the delay that the quit
  // cuts short, so the count stays at 2.
  EXPECT_EQ(testsupport::readFile("end.raw").at(0), 2);
  EXPECT_FALSE(testsupport::fileExists("late.raw"));
  // Waiting for a key, the program ends at the quit's time too.
  r = headless::run(countsKeysUntilEnded, withScript("5000 quit\n"));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_DOUBLE_EQ(r.endMs, 5000.0);
}

TEST(HeadlessRun, IdleWithNoScriptLeftEndsWith124) {
  testing::internal::CaptureStderr();
  // The only event is the "a", which does not end the loop; the clock therefore stops at 300,
  // where the script ran out.
  headless::Result r = headless::run(waitsForEsc, withScript("300 key a\n"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.exitCode, 124);
  EXPECT_DOUBLE_EQ(r.endMs, 300.0);
  EXPECT_NE(err.find("waiting for input with no script left"), std::string::npos) << err;
  EXPECT_EQ(r.message, "waiting for input with no script left");
}

TEST(HeadlessRun, MousePollingIsIdleToo) {
  // The first event moves the pointer with no button down, so polling goes on and the idle jump
  // must be made a second time, to 2000.
  headless::Result r =
      headless::run(pollsMouseUntilClick, withScript("1000 mouse 100 50 0\n2000 mouse 100 50 1\n"));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_DOUBLE_EQ(r.endMs, 2000.0);
}

// Delay(0) lets no time pass, so polling around it is idling: the run goes on at
// the next scripted event, or ends with 124 when there is none or it lies past the
// time limit.
TEST(HeadlessRun, PollingWithZeroDelaysFollowsTheIdleRule) {
  headless::Result r =
      headless::run(pollsKeysWithZeroDelays, withScript("5000 key a\n+100 key Esc\n"));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_DOUBLE_EQ(r.endMs, 5100.0);
  r = headless::run(pollsMouseWithZeroDelays, withScript("3000 mouse 1 1 0\n+700 mouse 1 1 1\n"));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_DOUBLE_EQ(r.endMs, 3700.0);

  testing::internal::CaptureStderr();
  // With no script at all and no time passing in Delay(0), the run ends where it began, at 0.
  r = headless::run(pollsKeysWithZeroDelays, {});
  EXPECT_EQ(r.exitCode, 124);
  EXPECT_EQ(r.message, "waiting for input with no script left");
  EXPECT_DOUBLE_EQ(r.endMs, 0.0);
  // There is still an event to come, but it lies past the limit, so the message must name the time
  // limit and not the missing script, and the clock stops at 2000 without reaching 9000.
  headless::Options late = withScript("9000 key Esc\n");
  late.maxMs = 2000;
  r = headless::run(pollsKeysWithZeroDelays, late);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.exitCode, 124);
  EXPECT_EQ(r.message, "virtual time limit reached");
  EXPECT_DOUBLE_EQ(r.endMs, 2000.0);
}

TEST(HeadlessRun, MaxMsEndsWith124) {
  headless::Options o;
  o.maxMs = 1000;
  testing::internal::CaptureStderr();
  headless::Result r = headless::run(animatesForever, o);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.exitCode, 124);
  EXPECT_DOUBLE_EQ(r.endMs, 1000.0);
  EXPECT_NE(err.find("virtual time limit reached"), std::string::npos) << err;
}

TEST(HeadlessRun, IdleJumpBeyondMaxMsEndsAtTheLimit) {
  // The idle jump would go to 5000; it must be held at the limit of 1000, and the Esc must not be
  // delivered.
  headless::Options o = withScript("5000 key Esc\n");
  o.maxMs = 1000;
  testing::internal::CaptureStderr();
  headless::Result r = headless::run(waitsForEsc, o);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.exitCode, 124);
  EXPECT_DOUBLE_EQ(r.endMs, 1000.0);
  EXPECT_NE(err.find("virtual time limit reached"), std::string::npos) << err;
}

TEST(HeadlessRun, RunTimeErrorIsTheExitCode) {
  // The fresh directory makes sure the file the program opens is not there.
  testsupport::ScratchDirectory scratch;
  testing::internal::CaptureStderr();
  headless::Result r = headless::run(failsWith2, {});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(err, "Runtime error 2 at zorpal.pal\n");
  EXPECT_EQ(r.message, "Runtime error 2 at zorpal.pal");
}

int drawsThenWaits() {
  biosSetMode(kModeGraphics);
  videoMemory()[0] = 15;
  delayMs(100);
  // Drawn at 100 ms, between the two timed snapshots: the one at 50 must show the first pixel
  // without this one.
  videoMemory()[1] = 15;
  while (!keyPressed()) {
  }
  return 0;
}

TEST(HeadlessRun, SnapsAtTheirTimesAndAtExit) {
  testsupport::ScratchDirectory scratch;
  std::filesystem::create_directory("prog");
  headless::Options o = withScript("50 snap early.raw\n200 snap late.png\n300 key a\n");
  o.snapAtExit = "exit.raw";
  // The program runs in "prog", yet the snapshots are looked for beside it: their names are taken
  // from the caller's directory, which must also be current again after the run.
  o.directory = "prog";
  headless::Result r = headless::run(drawsThenWaits, o);
  EXPECT_EQ(r.exitCode, 0);
  std::vector<uint8_t> early = testsupport::readFile("early.raw");
  ASSERT_EQ(early.size(), 64768u);
  EXPECT_EQ(early[0], 15);
  EXPECT_EQ(early[1], 0);
  EXPECT_TRUE(testsupport::fileExists("late.png"));
  std::vector<uint8_t> atExit = testsupport::readFile("exit.raw");
  ASSERT_EQ(atExit.size(), 64768u);
  EXPECT_EQ(atExit[1], 15);
  EXPECT_EQ(std::filesystem::current_path(), scratch.path());
}

// Draws three pictures, each shown across several waits, then leaves.
int drawsThreePictures() {
  biosSetMode(kModeGraphics);
  for (int step = 1; step <= 3; ++step) {
    videoMemory()[step] = 15;
    // The picture is new at the first of the three waits and unchanged at the other two, so each
    // step should give one file.
    for (int i = 0; i < 3; ++i) delayMs(10);
    (void)inPort(kPortInputStatus1);
  }
  outPort(kPortDacWriteIndex, 0);  // a colour change alone is a new picture too
  // The DAC takes red, green and blue in turn after the index, six bits each, so 63, 0, 0 turns
  // colour 0 full red without touching display memory.
  outPort(kPortDacData, 63);
  outPort(kPortDacData, 0);
  outPort(kPortDacData, 0);
  delayMs(10);
  return 0;
}

TEST(HeadlessRun, SnapsAtEveryPresentationOfAChangedPicture) {
  testsupport::ScratchDirectory scratch;
  std::filesystem::create_directory("prog");
  headless::Options o;
  o.directory = "prog";
  o.snapEachPresentation = "frame";
  headless::Result r = headless::run(drawsThreePictures, o);
  EXPECT_EQ(r.exitCode, 0);
  // The three drawings and the red background: four, named after the caller's
  // directory, none for a wait that showed nothing new.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("."))
    names.push_back(e.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"frame-000001.png", "frame-000002.png",
                                             "frame-000003.png", "frame-000004.png", "prog"}));
  EXPECT_NE(testsupport::readFile("frame-000002.png"), testsupport::readFile("frame-000003.png"));
}

TEST(HeadlessRun, MissingDirectoryRunsNothing) {
  testsupport::ScratchDirectory scratch;
  headless::Options o;
  o.directory = "nowhere";
  testing::internal::CaptureStderr();
  // This program would end with 2 if it were started, so the 125 shows that the run stopped before
  // it.
  headless::Result r = headless::run(failsWith2, o);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.exitCode, 125);
}

// Hands the seed back as the exit code, which is where the test can read it.
int seedProgram() { return static_cast<int>(clockSeed()); }

TEST(HeadlessRun, ClockSeedIsTheOptionsSeed) {
  headless::Options o;
  o.seed = 77;
  EXPECT_EQ(headless::run(seedProgram, o).exitCode, 77);
}

TEST(HeadlessSession, FreshMachinePerSession) {
  {
    // The inner block ends this session before the next one starts, as two may not exist at once.
    // It leaves a pixel, a clock at 50 ms and an unread key, one trace for each check below.
    headless::Session s;
    videoMemory()[3] = 4;
    delayMs(50);
    headless::typeKey('a');
  }
  headless::Session s;
  EXPECT_EQ(videoMemory()[3], 0);
  EXPECT_EQ(headless::nowMs(), 0.0);
  EXPECT_FALSE(biosKeyWaiting());
}

TEST(HeadlessSession, DisplayMemoryStaysAtOneAddressForTheWholeProcess) {
  // Taken before any session exists; program code may keep such a pointer for good, so starting
  // and ending sessions must clear the memory in place and not move it.
  uint8_t* before = videoMemory();  // as a static initialiser would take it
  {
    headless::Session s;
    EXPECT_EQ(videoMemory(), before);
    before[10] = 3;
    EXPECT_EQ(headless::writeRaw("/dev/null"), true);
  }
  headless::Session s;
  EXPECT_EQ(videoMemory(), before);
  EXPECT_EQ(before[10], 0);  // cleared for the fresh machine
}

TEST(HeadlessSession, SessionsDoNotNest) {
  headless::Session s;
  EXPECT_THROW(headless::Session inner, std::logic_error);
}

TEST(HeadlessSession, ExitCodeOfReturnsMinusOneWhenTheFunctionReturns) {
  headless::Session s;
  // -1 stands for a plain return, which keeps it apart from a program that ended itself with code
  // 0.
  EXPECT_EQ(headless::exitCodeOf([] {}), -1);
  EXPECT_EQ(headless::exitCodeOf([] { runtimeError(101, "x"); }), 101);
}

}  // namespace
