// Recorded window runs without a window: a stand-in host with a simulated wall
// clock feeds input as a window would, the run is recorded, and the record
// replayed on the headless backend must show the program the same input at the
// same steps: the same observations, the same picture, the same exit code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "platform/window_record.h"
#include "platform/windowcli.h"
#include "tests/support/testsupport.h"

namespace {

using namespace pc;
using headless::ScriptEvent;

// Input as it reaches the host at a wall-clock time.
struct HostInput {
  double wallMs;
  enum Kind { Key, Mouse, Close } kind;
  uint16_t word = 0;
  uint16_t x = 0, y = 0, buttons = 0;
};

HostInput keyAt(double ms, uint16_t word) { return {ms, HostInput::Key, word}; }
HostInput mouseAt(double ms, uint16_t x, uint16_t y, uint16_t b) {
  return {ms, HostInput::Mouse, 0, x, y, b};
}
HostInput closeAt(double ms) { return {ms, HostInput::Close}; }

// Stands in for the window: a wall clock that runs on by workMs at every call the
// program makes and wakes lateMs after every deadline, input that arrives at its
// wall time and is handed to the window's input path (hostKey, hostMouse) by
// the pumps and the waits, as the window hands over what SDL brings.
class StandInWindow final : public backend::Backend {
 public:
  StandInWindow(std::vector<HostInput> input, double workMs, double lateMs)
      : input_(std::move(input)), workMs_(workMs), lateMs_(lateMs) {}

  double nowMs() override { return wall_; }
  void sleepUntil(double deadline) override {
    if (closed_) throw ProgramEnd(0, "");
    while (next_ < input_.size() && input_[next_].wallMs <= deadline) {
      wall_ = std::max(wall_, input_[next_].wallMs);
      arrive();
      if (closed_) throw ProgramEnd(0, "");
    }
    wall_ = std::max(wall_, deadline + lateMs_);
  }
  void pumpEvents() override { work(); }
  void pumpInput() override { work(); }
  void idle() override {
    if (closed_) return;
    if (wall_ > 1e8) throw std::runtime_error("the stand-in window idled for ever");
    double wake = wall_ + 10;
    if (next_ < input_.size()) wake = std::min(wake, std::max(wall_, input_[next_].wallMs));
    wall_ = wake;
  }
  bool endRequested() override { return closed_; }
  uint32_t clockSeed() override { return 4711; }

 private:
  void work() {
    wall_ += workMs_;
    while (next_ < input_.size() && input_[next_].wallMs <= wall_) arrive();
  }
  void arrive() {
    const HostInput& in = input_[next_++];
    switch (in.kind) {
      case HostInput::Key: window::hostKey(in.word); break;
      case HostInput::Mouse: window::hostMouse(in.x, in.y, in.buttons); break;
      case HostInput::Close: closed_ = true; break;
    }
  }

  std::vector<HostInput> input_;
  size_t next_ = 0;
  double workMs_, lateMs_;
  double wall_ = 0;
  bool closed_ = false;
};

// What the program saw, and when by its clock.
std::vector<std::string> g_seen;
void see(const std::string& what) { g_seen.push_back(what + " @" + std::to_string(elapsedMs())); }

// A menu that waits for a key, a play loop of 96 ms ticks paced by the retrace,
// and an editor that polls the mouse every 5 ms; each draws what it was given.
int exercise() {
  biosSetMode(kModeGraphics);
  uint8_t* v = videoMemory();
  see("seed " + std::to_string(clockSeed()));
  uint8_t c = readKey();
  see("menu key " + std::to_string(c));
  if (c == 0) see("menu scan " + std::to_string(readKey()));
  for (int tick = 0; tick < 30; ++tick) {
    while ((inPort(kPortInputStatus1) & kRetraceBit) != 0) {
    }
    while ((inPort(kPortInputStatus1) & kRetraceBit) == 0) {
    }
    while (keyPressed()) {
      c = readKey();
      see("play key " + std::to_string(c));
      v[1000 + tick] = c;
    }
    v[tick] = static_cast<uint8_t>(tick + 1);
    delayMs(96);
  }
  uint16_t last = 0;
  int presses = 0;
  for (;;) {
    uint16_t b = 0, x = 0, y = 0;
    mouseGetState(b, x, y);
    if (b != last) {
      see("mouse " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(b));
      if ((b & 1) != 0) v[32000 + ++presses] = 15;
      last = b;
    }
    v[y * 320 + x / 2] = 9;
    if (keyPressed()) {
      c = readKey();
      see("editor key " + std::to_string(c));
      if (c == 27) return 3;
    }
    delayMs(5);
  }
}

struct Scenario {
  const char* name;
  std::vector<HostInput> input;
  double workMs, lateMs;
  int exitCode;
  bool endsWithQuit;
};

std::vector<Scenario> scenarios() {
  std::vector<HostInput> menuAndPlay = {keyAt(700.4, 0x1C0D), keyAt(900, 0x4B00),
                                        keyAt(903, 0x1E61),   keyAt(1500.7, 0x4D00),
                                        keyAt(2100, 0x1970),  keyAt(2101, 0x1970)};
  std::vector<HostInput> editor = menuAndPlay;
  for (HostInput in :
       {mouseAt(5000, 100, 50, 0), mouseAt(5001, 102, 52, 0), mouseAt(5100.2, 102, 52, 1),
        mouseAt(5100.9, 102, 52, 0),                             // a quick click
        mouseAt(5300, 300, 150, 1), mouseAt(5350, 310, 160, 1),  // a drag
        mouseAt(5400, 320, 170, 0), mouseAt(5401, 321, 171, 2), mouseAt(5402, 321, 171, 0)})
    editor.push_back(in);
  std::vector<HostInput> escapes = editor;
  escapes.push_back(keyAt(6000, 0x011B));
  std::vector<HostInput> closedInPlay = menuAndPlay;
  closedInPlay.push_back(closeAt(1800.3));
  std::vector<HostInput> closedInEditor = editor;
  closedInEditor.push_back(mouseAt(5600, 10, 10, 1));
  closedInEditor.push_back(closeAt(5600.1));
  std::vector<HostInput> flood = {keyAt(500, 0x1C0D)};
  for (int i = 0; i < 40; ++i) flood.push_back(keyAt(1000 + 0.01 * i, 0x1E61));  // past 15
  flood.push_back(keyAt(6000, 0x011B));
  return {
      {"returns", escapes, 0.05, 0.02, 3, false},
      {"returns on a busy host", escapes, 0.9, 3.5, 3, false},
      {"closed in play", closedInPlay, 0.05, 0.02, 0, true},
      {"closed in the editor", closedInEditor, 0.3, 1.0, 0, true},
      {"closed in the menu", {closeAt(2500)}, 0.05, 0.02, 0, true},
      {"a full keyboard buffer", flood, 0.05, 0.02, 3, false},
  };
}

class RecordedRun : public testsupport::ScratchTest {
 protected:
  // Records the exercise through a window that, after it has played a little, gives
  // moves; returns the picture the run ended on. The moves end with Esc (exit 3).
  std::vector<uint8_t> recordMoves(std::initializer_list<HostInput> moves) {
    std::vector<HostInput> input = {keyAt(700.4, 0x1C0D), keyAt(2100, 0x1970)};
    input.insert(input.end(), moves);
    WindowOptions options;
    options.recordPath = "run.txt";
    options.snapAtExit = "window.raw";
    StandInWindow host(input, 0.05, 0.02);
    window::RunOutputs outputs;
    EXPECT_TRUE(outputs.prepare("exercise", options, host.clockSeed()));
    EXPECT_EQ(outputs.run(host, exercise), 3);
    std::vector<uint8_t> picture = testsupport::readFile("window.raw");
    EXPECT_EQ(picture.size(), 64768u);
    picture.resize(64768);
    return picture;
  }
};

TEST_F(RecordedRun, TheReplaySeesWhatTheWindowSaw) {
  for (const Scenario& s : scenarios()) {
    SCOPED_TRACE(s.name);
    g_seen.clear();
    WindowOptions options;
    options.recordPath = "run.txt";
    options.snapAtExit = "window.raw";
    StandInWindow host(s.input, s.workMs, s.lateMs);
    window::RunOutputs outputs;
    ASSERT_TRUE(outputs.prepare("exercise", options, host.clockSeed()));
    EXPECT_EQ(outputs.run(host, exercise), s.exitCode);
    const std::vector<std::string> inWindow = g_seen;

    const std::vector<uint8_t> bytes = testsupport::readFile("run.txt");
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.rfind("seed 4711\n#", 0), 0u) << text;
    headless::Script script;
    std::string error;
    ASSERT_TRUE(headless::parseScript(text, script, error)) << error << "\n" << text;
    ASSERT_TRUE(script.hasSeed);
    ASSERT_FALSE(script.events.empty());
    EXPECT_EQ(script.events.back().kind == ScriptEvent::Quit, s.endsWithQuit) << text;

    g_seen.clear();
    headless::Options replay;
    replay.script = script.events;
    replay.seed = script.seed;
    replay.snapAtExit = "replay.raw";
    const headless::Result r = headless::run(exercise, replay);
    EXPECT_EQ(r.exitCode, s.exitCode) << r.message;
    EXPECT_EQ(g_seen, inWindow) << text;
    EXPECT_EQ(testsupport::readFile("replay.raw"), testsupport::readFile("window.raw"));
    EXPECT_EQ(testsupport::readFile("window.raw").size(), 64768u);
  }
}

// The quick click (down and up within a millisecond) and both ends of the drag
// reach the program: a press is never handed over together with its release.
TEST_F(RecordedRun, NoPressIsLostBetweenTwoPolls) {
  g_seen.clear();
  WindowOptions options;
  options.recordPath = "run.txt";
  StandInWindow host(scenarios()[0].input, 0.05, 0.02);
  window::RunOutputs outputs;
  ASSERT_TRUE(outputs.prepare("exercise", options, host.clockSeed()));
  EXPECT_EQ(outputs.run(host, exercise), 3);
  std::vector<std::string> mouse;
  for (const std::string& seen : g_seen)
    if (seen.rfind("mouse ", 0) == 0) mouse.push_back(seen.substr(0, seen.find(" @")));
  EXPECT_EQ(mouse,
            (std::vector<std::string>{"mouse 102,52 1", "mouse 102,52 0", "mouse 300,150 1",
                                      "mouse 320,170 0", "mouse 321,171 2", "mouse 321,171 0"}));
}

// A pointer moving along a row or a column, buttons unchanged, reaches the
// program while it records: the editor's crosshair follows it.
TEST_F(RecordedRun, MovesAlongARowOrAColumnReachTheProgram) {
  const std::vector<uint8_t> picture =
      recordMoves({mouseAt(5000, 100, 50, 0), mouseAt(5050, 200, 50, 0), mouseAt(5100, 200, 120, 0),
                   keyAt(6000, 0x011B)});
  // The program marks every position it polls at (x / 2, y).
  EXPECT_EQ(picture[50 * 320 + 100 / 2], 9);
  EXPECT_EQ(picture[50 * 320 + 200 / 2], 9);
  EXPECT_EQ(picture[120 * 320 + 200 / 2], 9);
  // The record is an ordinary file, made as any other the user writes.
  struct stat st {};
  ASSERT_EQ(stat("run.txt", &st), 0);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
}

// Moves to the corners reach the program and the record: one to the top left
// with no button down, arriving behind a key not yet handed over (a key's event
// holds no mouse state to compare the move with), and one to the bottom right,
// the last pixel the window reports; the run keeps the window's pace.
TEST_F(RecordedRun, MovesToTheCornersReachTheProgram) {
  const std::vector<uint8_t> picture =
      recordMoves({mouseAt(5000, 100, 50, 0), keyAt(5100, 0x1E61), mouseAt(5100.01, 0, 0, 0),
                   mouseAt(5200, 639, 199, 0), keyAt(6000, 0x011B)});
  // The program marks every position it polls at (x / 2, y); the play before
  // it left 1 there.
  EXPECT_EQ(picture[0], 9);
  EXPECT_EQ(picture[199 * 320 + 639 / 2], 9);
  const std::vector<uint8_t> bytes = testsupport::readFile("run.txt");
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find(" mouse 0 0 0\n"), std::string::npos) << text;
  // The recorded run keeps the wall clock's pace: the Esc that came at 6000 ms
  // reaches the program at about that time of its own clock.
  const size_t esc = text.find(" key Esc\n");
  ASSERT_NE(esc, std::string::npos) << text;
  const size_t line = text.rfind('\n', esc) + 1;
  const double escMs = std::stod(text.substr(line, esc - line));
  EXPECT_GE(escMs, 6000);
  EXPECT_LT(escMs, 6100);
}

// The record of a window closed at a wait ends with its quit; one of a program that
// ended by itself has none.
TEST_F(RecordedRun, TheRecordEndsAsTheRunEnded) {
  WindowOptions options;
  options.recordPath = "run.txt";
  {
    StandInWindow host({keyAt(100, 0x1C0D), closeAt(2000)}, 0.05, 0.02);
    window::RunOutputs outputs;
    ASSERT_TRUE(outputs.prepare("exercise", options, host.clockSeed()));
    EXPECT_EQ(outputs.run(host, exercise), 0);
  }
  std::vector<uint8_t> bytes = testsupport::readFile("run.txt");
  std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("\n100 key Enter\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" quit\n"), std::string::npos) << text;
  EXPECT_EQ(text.back(), '\n');
  {
    StandInWindow host({keyAt(100, 0x1C0D), keyAt(5000, 0x011B)}, 0.05, 0.02);
    window::RunOutputs outputs;
    ASSERT_TRUE(outputs.prepare("exercise", options, host.clockSeed()));
    EXPECT_EQ(outputs.run(host, exercise), 3);
  }
  bytes = testsupport::readFile("run.txt");
  text.assign(bytes.begin(), bytes.end());
  EXPECT_EQ(text.find(" quit"), std::string::npos) << text;
  EXPECT_NE(text.find(" key Esc\n"), std::string::npos) << text;
}

int failsWith2() {
  biosSetMode(kModeGraphics);
  videoMemory()[5] = 7;
  DosFile f;
  dosOpenRead(f, "missing.dat");
  return 0;
}

int returnsAtOnce() { return 0; }

// The picture at the end is written however the program ended; one that cannot
// be written fails the run in place of 0, a run-time error keeps its number.
TEST_F(RecordedRun, TheSnapshotAtExit) {
  for (bool recorded : {false, true}) {
    WindowOptions options;
    if (recorded) options.recordPath = "run.txt";
    options.snapAtExit = "end.raw";
    StandInWindow host({}, 0.05, 0.02);
    window::RunOutputs outputs;
    ASSERT_TRUE(outputs.prepare("prog", options, host.clockSeed()));
    testing::internal::CaptureStderr();
    EXPECT_EQ(outputs.run(host, failsWith2), 2);
    testing::internal::GetCapturedStderr();
    const std::vector<uint8_t> end = testsupport::readFile("end.raw");
    ASSERT_EQ(end.size(), 64768u);
    EXPECT_EQ(end[5], 7);
  }
  WindowOptions options;
  options.snapAtExit = "nowhere/end.png";
  const std::pair<ProgramEntry, int> cases[] = {{returnsAtOnce, 1}, {failsWith2, 2}};
  for (auto [entry, code] : cases) {
    StandInWindow host({}, 0.05, 0.02);
    window::RunOutputs outputs;
    ASSERT_TRUE(outputs.prepare("prog", options, host.clockSeed()));
    testing::internal::CaptureStderr();
    EXPECT_EQ(outputs.run(host, entry), code);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("snap: cannot write nowhere/end.png"), std::string::npos) << err;
  }
}

// A record that cannot be written stops the program before any window opens:
// the message names the file, the exit code is 1.
TEST_F(RecordedRun, ARecordThatCannotBeWrittenStopsTheProgramFirst) {
  std::filesystem::create_directory("taken");
  std::filesystem::create_directory("locked");
  ::chmod("locked", 0500);
  std::vector<std::string> paths = {"nowhere/run.txt", "taken", "/dev/full"};
  if (::geteuid() != 0) paths.push_back("locked/run.txt");  // root may write anywhere
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    WindowOptions options;
    options.recordPath = path;
    testing::internal::CaptureStderr();
    window::RunOutputs outputs;
    EXPECT_FALSE(outputs.prepare("prog", options, 1));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("prog: cannot write the record " + path + ": ", 0), 0u) << err;

    // The whole window program: no display is even looked for.
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display != nullptr ? display : "";
    ::unsetenv("DISPLAY");
    testing::internal::CaptureStderr();
    EXPECT_EQ(runInWindow("prog", returnsAtOnce, false, options), 1);
    err = testing::internal::GetCapturedStderr();
    if (display != nullptr) ::setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(err.rfind("prog: cannot write the record " + path + ": ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.find("window"), std::string::npos) << err;
  }
  ::chmod("locked", 0700);
}

// A record that stops taking lines part-way (here a pipe whose reader went away)
// is said at once and fails the run in place of 0; the program plays on.
TEST_F(RecordedRun, ARecordThatFailsPartWayFailsTheRun) {
  ASSERT_EQ(::mkfifo("pipe.txt", 0644), 0);
  const int reader = ::open("pipe.txt", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  WindowOptions options;
  options.recordPath = "pipe.txt";
  options.snapAtExit = "end.raw";
  StandInWindow host({keyAt(100, 0x1C0D), closeAt(2500)}, 0.05, 0.02);
  window::RunOutputs outputs;
  ASSERT_TRUE(outputs.prepare("exercise", options, host.clockSeed()));
  ::close(reader);
  void (*before)(int) = std::signal(SIGPIPE, SIG_IGN);
  testing::internal::CaptureStderr();
  g_seen.clear();
  EXPECT_EQ(outputs.run(host, exercise), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  std::signal(SIGPIPE, before);
  EXPECT_EQ(err.rfind("exercise: cannot write the record pipe.txt: ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  // The menu's key reached the program although its line could not be written.
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[1], "menu key 13 @100.000000");
  EXPECT_EQ(testsupport::readFile("end.raw").size(), 64768u);
}

// A file-size limit passed while recording is said once and fails the run (1 in
// place of 0), with no process killed by SIGXFSZ: the record keeps its whole lines
// and no half one, and the snapshot at exit is refused whole, leaving no part.
TEST_F(RecordedRun, AFileSizeLimitLeavesWholeLinesAndNoHalfPicture) {
  std::vector<HostInput> input = {keyAt(100, 0x1C0D)};
  for (int i = 0; i < 30; ++i) input.push_back(keyAt(900 + 20 * i, 0x1E61));
  input.push_back(closeAt(2500));
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    struct rlimit small {};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 300;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(250);
    WindowOptions options;
    options.recordPath = "run.txt";
    options.snapAtExit = "end.raw";
    StandInWindow host(input, 0.05, 0.02);
    window::RunOutputs outputs;
    if (!outputs.prepare("exercise", options, host.clockSeed())) ::_exit(251);
    const int code = outputs.run(host, exercise);
    std::fflush(nullptr);
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::vector<uint8_t> bytes = testsupport::readFile("run.txt");
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_LE(text.size(), 300u);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n') << text;
  EXPECT_NE(text.find("\n100 key Enter\n"), std::string::npos) << text;
  headless::Script script;
  std::string error;
  EXPECT_TRUE(headless::parseScript(text, script, error)) << error;
  EXPECT_FALSE(std::filesystem::exists("end.raw"));
  for (const auto& e : std::filesystem::directory_iterator("."))
    EXPECT_EQ(e.path().filename().string().rfind(".end.raw", 0), std::string::npos) << e.path();
}

// The window's snapshot at exit takes the names wormrun's does.
TEST(WindowCommandLine, TheSnapshotAtExitIsAPngOrARawFile) {
  for (const char* name : {"end.png", "END.RAW", "dir/x.raw"}) {
    const char* argv[] = {"prog", "--record", "run.txt", "--snap-at-exit", name};
    const WindowCommand c = parseWindowCommand(5, argv);
    EXPECT_EQ(c.action, WindowCommand::Action::Run) << name << ": " << c.fault;
    EXPECT_EQ(c.options.snapAtExit, name);
    EXPECT_EQ(c.options.recordPath, "run.txt");
  }
  for (const char* name : {"end.bmp", "end", ".pngx"}) {
    const char* argv[] = {"prog", "--snap-at-exit", name};
    const WindowCommand c = parseWindowCommand(3, argv);
    EXPECT_EQ(c.action, WindowCommand::Action::Usage) << name;
    EXPECT_NE(c.fault.find("FILE.png or FILE.raw"), std::string::npos) << c.fault;
  }
}

}  // namespace
