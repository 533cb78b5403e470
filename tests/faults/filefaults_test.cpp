// The file-fault table: each file a program reads, in each state a file can be in
// (missing, empty, a byte short or long, a directory, unreadable, a pipe, a loop of
// links, a dangling link), read by the real loader or program, with the exit code
// and the run-time error report that state gives.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "gfxcore/font.h"
#include "gfxcore/palette.h"
#include "gfxcore/picture.h"
#include "gfxcore/screen.h"
#include "mapedit/editor.h"
#include "platform/filefaults.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "play/levelfile.h"
#include "tests/support/testsupport.h"
#include "wormtest/testplayer.h"

namespace {

namespace fs = std::filesystem;

enum class State {
  Missing,
  Empty,
  OneShort,
  OneLong,
  Directory,
  Unreadable,
  Pipe,
  LinkLoop,
  DanglingLink
};

const char* labelOf(State s);

void PrintTo(State s, std::ostream* os);

const char* labelOf(State s) {
  switch (s) {
    case State::Missing: return "Missing";
    case State::Empty: return "Empty";
    case State::OneShort: return "OneByteShort";
    case State::OneLong: return "OneByteLong";
    case State::Directory: return "Directory";
    case State::Unreadable: return "Unreadable";
    case State::Pipe: return "Pipe";
    case State::LinkLoop: return "LinkLoop";
    case State::DanglingLink: return "DanglingLink";
  }
  return "";
}

void PrintTo(State s, std::ostream* os) { *os << labelOf(s); }

// What reading the file gave: the exit code (-1 when the loader returned) and,
// for a loader, the bytes it loaded, as the file holds them.
struct Read {
  int code = -1;
  std::vector<uint8_t> loaded;
};

Read inSession(const std::function<void(std::vector<uint8_t>&)>& load) {
  pc::headless::Session session;
  Read r;
  r.code = pc::headless::exitCodeOf([&] { load(r.loaded); });
  if (backBuffer != nullptr) freeBackBuffer();
  return r;
}

Read readLevel() {
  return inSession([](std::vector<uint8_t>& out) {
    LevelHeader h{};
    CellGrid g{};
    readLevelFile("zorlev.1", h, g);
    out = {h.world,      h.pointNumber, h.pointNeeded, h.pointAdd,
           h.wormLength, h.startX,      h.startY,      h.flags};
    for (int x = 1; x <= kGridWidth; ++x)
      for (int y = 1; y <= kGridHeight; ++y) out.push_back(g.at(x, y));
  });
}

Read readPalette() {
  return inSession([](std::vector<uint8_t>& out) {
    loadPalette("zorpal.pal");
    out.assign(workPalette.begin(), workPalette.end());
  });
}

Read readPicture(const char* name) {
  return inSession([name](std::vector<uint8_t>& out) {
    allocateBackBuffer();
    loadPicture(name, backBuffer);
    out.assign(backBuffer, backBuffer + 64000);
  });
}

Read readFont() {
  return inSession([](std::vector<uint8_t>& out) {
    allocateBackBuffer();
    loadFont("temp.gly", 0, 0, backBuffer);
    // Glyph g lies in column g, rows 0..7: column by column, the file's bytes again.
    for (int16_t g = 1; g <= 255; ++g)
      for (int16_t j = 0; j < 8; ++j) out.push_back(getPixel(g, j, backBuffer));
  });
}

// A program's whole run: with the file good it ends waiting for input (124).
Read runProgram(pc::ProgramEntry entry) {
  Read r;
  r.code = pc::headless::run(entry, {}).exitCode;
  return r;
}

struct FileRow {
  const char* label;
  const char* name;  // the file as the program names it
  size_t defined;    // the bytes its format defines (0: any length, a font)
  Read (*read)();
  int goodCode;  // a good file: -1 (the loader returned) or 124 (the program waits)
};

const FileRow kFiles[] = {
    {"LevelFile", "zorlev.1", 1908, readLevel, -1},
    {"Palette", "zorpal.pal", 768, readPalette, -1},
    {"WorldPicture", "zor1.1", 64001, [] { return readPicture("zor1.1"); }, -1},
    {"FramePicture", "temp.tmp", 64001, [] { return readPicture("temp.tmp"); }, -1},
    {"Font", "temp.gly", 0, readFont, -1},
    {"LevelCountInTheEditor", "mapedit.dat", 1, [] { return runProgram(runEditor); }, 124},
    {"LevelCountInTheTestPlayer", "mapedit.dat", 1, [] { return runProgram(wormtestProgram); },
     124},
};

constexpr State kStates[] = {State::Missing, State::Empty,     State::OneShort,
                             State::OneLong, State::Directory, State::Unreadable,
                             State::Pipe,    State::LinkLoop,  State::DanglingLink};

// The code each state gives; goodCode where the file still loads.
int expectedCode(const FileRow& file, State s) {
  switch (s) {
    case State::Missing: return 2;
    case State::Empty:
    case State::OneShort: return file.defined == 0 ? file.goodCode : 100;  // a font of fewer glyphs
    case State::OneLong: return file.goodCode;  // extra bytes are not read
    case State::Directory:
    case State::Unreadable:
    case State::Pipe: return 5;
    case State::LinkLoop: return 3;
    case State::DanglingLink: return 2;
  }
  return 0;
}

std::vector<uint8_t> bytesOf(const fs::path& path) { return testsupport::readFile(path.string()); }

class FileFaults : public testsupport::ScratchTest,
                   public ::testing::WithParamInterface<std::tuple<int, State>> {
 protected:
  // The scratch directory as the data directory: the shipped data files.
  void SetUp() override {
    ScratchTest::SetUp();
    for (const auto& e : fs::directory_iterator(WORM_DATA_DIR)) {
      const std::string n = e.path().filename().string();
      if (e.is_regular_file() && n != "mapedit" && n != "wormtest") fs::copy_file(e.path(), n);
    }
  }

  // Puts name into state s.
  static void apply(const std::string& name, State s) {
    const std::vector<uint8_t> good = bytesOf(name);
    switch (s) {
      case State::Missing: fs::remove(name); break;
      case State::Empty: fs::resize_file(name, 0); break;
      case State::OneShort: fs::resize_file(name, good.size() - 1); break;
      case State::OneLong: {
        std::vector<uint8_t> longer = good;
        longer.push_back(0xA5);
        testsupport::writeFile(name, longer);
        break;
      }
      case State::Directory:
        fs::remove(name);
        fs::create_directory(name);
        break;
      case State::Unreadable: fs::permissions(name, fs::perms::none); break;
      case State::Pipe:
        fs::remove(name);
        ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0);
        break;
      case State::LinkLoop:
        fs::remove(name);
        fs::create_symlink(name, name);
        break;
      case State::DanglingLink:
        fs::remove(name);
        fs::create_symlink("absent-" + name, name);
        break;
    }
  }
};

// Reads the file in a child process that cannot read past permissions: as nobody
// when the tests run as root. 250: the privileges could not be given up.
int codeAsUnprivileged(Read (*read)()) {
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 ||
                             ::setuid(65534) != 0 || ::geteuid() == 0))
      ::_exit(250);
    const int code = read().code;
    std::fflush(nullptr);
    ::_exit(code < 0 ? 251 : code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return -2;
  const int code = WEXITSTATUS(status);
  return code == 251 ? -1 : code;
}

TEST_P(FileFaults, GivesItsCodeAndReport) {
  const FileRow& file = kFiles[std::get<0>(GetParam())];
  const State state = std::get<1>(GetParam());
  const std::vector<uint8_t> good = bytesOf(file.name);
  ASSERT_FALSE(good.empty()) << file.name << " is not in " << WORM_DATA_DIR;
  if (file.defined != 0) {
    ASSERT_EQ(good.size(), file.defined) << "the shipped " << file.name;
  }
  apply(file.name, state);

  testing::internal::CaptureStderr();
  Read r;
  if (state == State::Unreadable) {
    fs::permissions(".", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    r.code = codeAsUnprivileged(file.read);
  } else {
    r = file.read();
  }
  const std::string err = testing::internal::GetCapturedStderr();
  if (state == State::Unreadable) fs::permissions(file.name, fs::perms::owner_all);
  if (r.code == 250)
    GTEST_SKIP() << "cannot become an unprivileged user here, and root reads any file";

  const int expected = expectedCode(file, state);
  EXPECT_EQ(r.code, expected) << err;
  const std::string report =
      "Runtime error " + std::to_string(expected) + " at " + file.name + "\n";
  if (expected == -1 || expected == 124) {
    EXPECT_EQ(err.find("Runtime error"), std::string::npos) << err;
  } else {
    EXPECT_NE(err.find(report), std::string::npos) << err;
    EXPECT_EQ(err.find("Runtime error"), err.rfind("Runtime error")) << "one report only: " << err;
  }
  // A longer file loads as the good one: only the bytes its format defines are read.
  if (state == State::OneLong && !r.loaded.empty()) {
    std::vector<uint8_t> want = good;
    if (file.defined == 64001) want.pop_back();  // a picture's last byte is read, not kept
    want.resize(r.loaded.size(), 0);             // a font strip beyond its glyphs is blank
    EXPECT_EQ(r.loaded, want);
  }
}

std::string rowName(const ::testing::TestParamInfo<std::tuple<int, State>>& info) {
  return std::string(kFiles[std::get<0>(info.param)].label) + "_" +
         labelOf(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Table, FileFaults,
                         ::testing::Combine(::testing::Range(0,
                                                             static_cast<int>(std::size(kFiles))),
                                            ::testing::ValuesIn(kStates)),
                         rowName);

// The editor saves a level through the same write path: a fault at any of its
// steps leaves the saved level or the new one, whole, and nothing beside it.
TEST(LevelSaveFaults, AFaultAtAnyStepLeavesOneWholeLevel) {
  testsupport::ScratchDirectory scratch;
  pc::headless::Session session;
  LevelHeader oldHeader{1, 2, 3, 4, 5, 6, 7, 0};
  CellGrid oldGrid{};
  writeLevelFile("zorlev.3", oldHeader, oldGrid);
  const std::vector<uint8_t> old = testsupport::readFile("zorlev.3");
  LevelHeader newHeader{2, 9, 9, 9, 9, 9, 9, 1};
  CellGrid newGrid{};
  newGrid.at(10, 10) = 1;
  for (uint64_t n = 1;; ++n) {
    testing::internal::CaptureStderr();
    pc::filefaults::failNthFileStep(n);
    const int code =
        pc::headless::exitCodeOf([&] { writeLevelFile("zorlev.3", newHeader, newGrid); });
    const uint64_t steps = pc::filefaults::fileStepsTaken();
    pc::filefaults::failNthFileStep(0);
    testing::internal::GetCapturedStderr();
    LevelHeader h{};
    CellGrid g{};
    readLevelFile("zorlev.3", h, g);
    const bool isOld = testsupport::readFile("zorlev.3") == old;
    const bool isNew =
        h.world == 2 && g.at(10, 10) == 1 && testsupport::readFile("zorlev.3").size() == 1908;
    EXPECT_TRUE(isOld || isNew) << "step " << n;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"zorlev.3"}) << "step " << n;
    if (steps < n) {
      EXPECT_EQ(code, -1);
      EXPECT_TRUE(isNew);
      break;
    }
    EXPECT_NE(code, -1) << "step " << n;
    if (isNew)
      writeLevelFile("zorlev.3", oldHeader,
                     oldGrid);  // the directory's sync failed after the rename
    ASSERT_LT(n, 50u);
  }
}

}  // namespace
