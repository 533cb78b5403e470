// Every writer of the tree against the host's refusals: a fault at each step of a
// write (the seam of filefaults.h), a passed file-size limit, a file system with no
// inode left, and a killed save's leftovers. Each leaves the old file or the new
// one whole and nothing beside it, and says so as its caller does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gfxcore/font.h"
#include "gfxcore/screen.h"
#include "mapedit/editor.h"
#include "platform/filefaults.h"
#include "platform/headless.h"
#include "platform/hostfile.h"
#include "platform/pc.h"
#include "platform/snapshot.h"
#include "play/levelfile.h"
#include "tests/support/testsupport.h"
#include "tools/wormdata/sourcetext.h"
#include "wormgame/game.h"
#include "wormtest/testplayer.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> entriesOf(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A picture on the display and in the colour table, so that a snapshot has content.
void drawSomething(uint8_t shade) {
  pc::biosSetMode(pc::kModeGraphics);
  for (int i = 0; i < 64000; ++i)
    pc::videoMemory()[i] = static_cast<uint8_t>((i / 320 + shade) & 0xFF);
}

struct Writer {
  const char* label;
  const char* file;
  // Writes the new contents; false when the writer reported a failure.
  std::function<bool()> write;
};

// The old contents, as each writer's file holds them before the writes.
const std::vector<uint8_t> kOld(777, 'o');

// Each writer, a fault at each of its steps in turn: it reports the failure, and
// the file is the old one or (a fault after the rename) the new one, whole, with
// nothing beside it; once the steps run out it writes the new one.
TEST(WriterFaults, AFaultAtAnyStepLeavesTheOldFileOrTheNewOneWhole) {
  const std::vector<uint8_t> fresh(9000, 'n');
  const Writer writers[] = {
      {"wormdata's output", "out.dat",
       [&] {
         std::string error;
         return wormdata::writeFileAtomically("out.dat", fresh, error);
       }},
      {"a PNG snapshot", "snap.png", [] { return pc::headless::writePng("snap.png"); }},
      {"a raw snapshot", "snap.raw", [] { return pc::headless::writeRaw("snap.raw"); }},
      {"a DOS save", "zorlev.1",
       [&] {
         return pc::headless::exitCodeOf([&] {
                  pc::DosFile f;
                  pc::dosCreate(f, "zorlev.1");
                  for (uint8_t b : fresh) pc::dosWriteByte(f, b);
                  pc::dosClose(f);
                }) == -1;
       }},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.label);
    testsupport::ScratchDirectory scratch;
    pc::headless::Session session;
    drawSomething(3);
    // The new file as the writer makes it when nothing fails.
    ASSERT_TRUE(w.write());
    const std::vector<uint8_t> written = testsupport::readFile(w.file);
    ASSERT_NE(written, kOld);
    bool reachedTheEnd = false;
    for (uint64_t n = 1; n < 60 && !reachedTheEnd; ++n) {
      testsupport::writeFile(w.file, kOld);
      testing::internal::CaptureStderr();
      pc::filefaults::failNthFileStep(n);
      const bool ok = w.write();
      const uint64_t steps = pc::filefaults::fileStepsTaken();
      pc::filefaults::failNthFileStep(0);
      testing::internal::GetCapturedStderr();
      const std::vector<uint8_t> now = testsupport::readFile(w.file);
      EXPECT_TRUE(now == kOld || now == written) << "step " << n;
      EXPECT_EQ(entriesOf("."), std::vector<std::string>{w.file}) << "step " << n;
      reachedTheEnd = steps < n;
      EXPECT_EQ(ok, reachedTheEnd) << "step " << n;
      if (!reachedTheEnd && now == kOld) continue;
      EXPECT_EQ(now, written) << "step " << n;
    }
    EXPECT_TRUE(reachedTheEnd) << "the steps never ran out";
  }
}

// Runs fn in a child process whose files may not grow past limit bytes; its exit
// code, or 128 + the signal that killed it.
int withFileSizeLimit(rlim_t limit, const std::function<int()>& fn) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    struct rlimit small {};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = limit;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(250);
    const int code = fn();
    std::fflush(nullptr);
    ::_exit(code);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A picture that no PNG squeezes into a few hundred bytes.
int returnsAtOnce() {
  pc::biosSetMode(pc::kModeGraphics);
  uint32_t noise = 12345;
  for (int i = 0; i < 64000; ++i) {
    noise = noise * 1103515245u + 12345u;
    pc::videoMemory()[i] = static_cast<uint8_t>(noise >> 24);
  }
  return 0;
}

// A snapshot past a file-size limit is a failure said with its reason, not a
// process killed by SIGXFSZ, and leaves no part of a picture.
TEST(WriterLimits, ASnapshotPastAFileSizeLimitIsRefusedWhole) {
  testsupport::ScratchDirectory scratch;
  testsupport::writeFile("end.png", kOld);
  for (const char* name : {"end.png", "end.raw"}) {
    SCOPED_TRACE(name);
    const int code = withFileSizeLimit(200, [name] {
      testing::internal::CaptureStderr();
      pc::headless::Options options;
      options.snapAtExit = name;
      const pc::headless::Result r = pc::headless::run(returnsAtOnce, options);
      const std::string err = testing::internal::GetCapturedStderr();
      const bool said = err.find(std::string("snap: cannot write ") + name + ": cannot write (") !=
                        std::string::npos;
      return r.exitCode == 0 && r.failedSnapshots == 1 && said ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
  }
  EXPECT_EQ(testsupport::readFile("end.png"), kOld);
  EXPECT_EQ(entriesOf("."), std::vector<std::string>{"end.png"});
}

// Running out of inodes when a save makes its temporary file is a full disk
// (error 101), as running out of blocks is; the old level stays. A small tmpfs
// with few inodes, mounted in a mount namespace of a child's own.
TEST(WriterLimits, NoInodeLeftForASaveIsADiskWriteError) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  testsupport::ScratchDirectory scratch;
  fs::create_directory("small");
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", "small", "tmpfs", 0, "size=1m,nr_inodes=8") != 0)
      ::_exit(250);
    if (::chdir("small") != 0) ::_exit(251);
    testsupport::writeFile("zorlev.1", kOld);
    // Every inode taken but the one the old level holds.
    for (int i = 0; i < 100; ++i) {
      const int fd =
          ::open(("filler" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0) {
        if (errno != ENOSPC) ::_exit(252);
        break;
      }
      ::close(fd);
    }
    int code = 0;
    {
      pc::headless::Session session;
      testing::internal::CaptureStderr();
      code = pc::headless::exitCodeOf([] {
        pc::DosFile f;
        pc::dosCreate(f, "zorlev.1");
        pc::dosWriteByte(f, 'n');
        pc::dosClose(f);
      });
      const std::string err = testing::internal::GetCapturedStderr();
      if (err != "Runtime error 101 at zorlev.1\n") code = 253;
    }
    if (testsupport::readFile("zorlev.1") != kOld) code = 254;
    std::fflush(nullptr);
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 101)
      << "250: no mount; 253: another report; 254: the old level changed";
}

// A save keeps the file's group as it keeps its mode, where the user may give it
// (here, as root, any group).
TEST(WriterLimits, ASaveKeepsTheFilesGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file another group needs root here";
  testsupport::ScratchDirectory scratch;
  testsupport::writeFile("zorlev.2", kOld);
  ASSERT_EQ(::chown("zorlev.2", static_cast<uid_t>(-1), 65534), 0);
  ASSERT_EQ(::chmod("zorlev.2", 0640), 0);
  pc::headless::Session session;
  LevelHeader header{1, 2, 3, 4, 5, 6, 7, 0};
  writeLevelFile("zorlev.2", header, CellGrid{});
  struct stat st {};
  ASSERT_EQ(::stat("zorlev.2", &st), 0);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(st.st_size, 1908);
}

// The editor removes the temporary files a killed save left beside its levels
// and its count, and nothing else: not another program's, not one of another
// pattern, not a directory or a link of its pattern, and not one a save still
// writes.
TEST(KilledSaves, TheEditorRemovesItsOwnLeftoversAtStartUp) {
  testsupport::ScratchDirectory scratch;
  for (const auto& e : fs::directory_iterator(WORM_DATA_DIR)) {
    const std::string n = e.path().filename().string();
    if (e.is_regular_file() && n != "mapedit" && n != "wormtest") fs::copy_file(e.path(), n);
  }
  // A save killed half way: a child begins one and dies without a word.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    pc::hostfile::Replacement r;
    pc::hostfile::WriteFault fault;
    if (!pc::hostfile::beginReplacement(r, "zorlev.1", pc::hostfile::SpecialTarget::Refuse, fault))
      ::_exit(1);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::vector<std::string> killed;
  for (const std::string& n : entriesOf("."))
    if (pc::hostfile::isReplacementOf(n, "zorlev.1")) killed.push_back(n);
  ASSERT_EQ(killed.size(), 1u);
  const std::vector<std::string> stale = {".mapedit.dat.Ab3xY9", ".zorlev.17.000000",
                                          ".zorlev.255.zZzZzZ"};
  const std::vector<std::string> kept = {
      ".zorlev.1.Ab3xY",    ".zorlev.1.Ab3xY90", ".zorlev.256.Ab3xY9", ".zorlev.01.Ab3xY9",
      ".zorpal.pal.Ab3xY9", "zorlev.1.Ab3xY9",   ".zorlev.2.Ab-xY9",   ".zorlev.3.linked",
      ".zorlev.4.adirec",   ".zorlev.5.inUse1"};
  for (const std::string& n : stale) testsupport::writeFile(n, std::string("left"));
  for (const std::string& n : kept) testsupport::writeFile(n, std::string("keep"));
  fs::remove(".zorlev.3.linked");
  fs::create_symlink("zorlev.1", ".zorlev.3.linked");
  fs::remove(".zorlev.4.adirec");
  fs::create_directory(".zorlev.4.adirec");
  // A save in progress holds its temporary file.
  const int held = ::open(".zorlev.5.inUse1", O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  testing::internal::CaptureStderr();
  const pc::headless::Result r = pc::headless::run(runEditor, {});
  testing::internal::GetCapturedStderr();
  ::close(held);
  EXPECT_EQ(r.exitCode, 124) << r.message;
  for (const std::string& n : killed) EXPECT_FALSE(fs::exists(n)) << n;
  for (const std::string& n : stale) EXPECT_FALSE(fs::exists(n)) << n;
  for (const std::string& n : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(n))) << n;
  EXPECT_TRUE(fs::is_symlink(".zorlev.3.linked"));
  EXPECT_TRUE(fs::exists("zorlev.1"));
}

}  // namespace

namespace {

// Bytes this process has read so far, as the kernel counts them.
uint64_t bytesRead() {
  const std::vector<uint8_t> io = testsupport::readFile("/proc/self/io");
  const std::string text(io.begin(), io.end());
  const size_t at = text.find("rchar: ");
  return at == std::string::npos ? 0 : std::stoull(text.substr(at + 7));
}

// The game directory as the build makes it, without the programs, in the current one.
void copyGameDirectory() {
  const fs::path game = WORM_GAME_DIR;
  for (const char* sub : {"levels", "zrvdata"}) {
    fs::create_directory(sub);
    for (const auto& e : fs::directory_iterator(game / sub))
      if (e.is_regular_file() &&
          (e.status().permissions() & fs::perms::owner_exec) == fs::perms::none)
        fs::copy_file(e.path(), fs::path(sub) / e.path().filename());
  }
}

// The shipped font followed by a hole, to 8 GiB: a file far larger than any strip,
// holding the same glyphs.
void growFont(const fs::path& font) { fs::resize_file(font, uint64_t{8} << 30); }

// A font file of 8 GiB loads as the strip's worth of its glyphs, in a few reads.
TEST(BoundedLoads, AnEightGibibyteFontLoadsWhatTheStripHolds) {
  testsupport::ScratchDirectory scratch;
  fs::copy_file(fs::path(WORM_DATA_DIR) / "temp.gly", "temp.gly");
  pc::headless::Session session;
  allocateBackBuffer();
  loadFont("temp.gly", 0, 0, backBuffer);
  const std::vector<uint8_t> shipped(backBuffer, backBuffer + 64000);
  growFont("temp.gly");
  std::fill(backBuffer, backBuffer + 64000, uint8_t{0});
  const uint64_t before = bytesRead();
  loadFont("temp.gly", 0, 0, backBuffer);
  EXPECT_LT(bytesRead() - before, 65536u) << "the loader read on past the strip";
  EXPECT_TRUE(std::equal(shipped.begin(), shipped.end(), backBuffer)) << "another strip";
  freeBackBuffer();
}

// Each program starts with the 8 GiB font as with a font of the strip's worth of
// glyphs: the same picture at the same moment, for not much more reading.
TEST(BoundedLoads, TheProgramsStartWithAnEightGibibyteFont) {
  struct Program {
    const char* name;
    pc::ProgramEntry entry;
    const char* directory;
  };
  for (const Program& p :
       {Program{"wormgame", wormgameProgram, "."}, Program{"wormtest", wormtestProgram, "zrvdata"},
        Program{"mapedit", runEditor, "zrvdata"}}) {
    SCOPED_TRACE(p.name);
    testsupport::ScratchDirectory scratch;
    copyGameDirectory();
    std::vector<uint8_t> pictures[2];
    uint64_t read[2] = {0, 0};
    // The strip's worth of glyphs: the shipped ones, then empty ones up to its end.
    fs::resize_file("zrvdata/temp.gly", 8 * kFontStripGlyphs);
    for (int big = 0; big < 2; ++big) {
      if (big == 1) growFont("zrvdata/temp.gly");
      pc::headless::Options options;
      options.directory = p.directory;
      options.maxMs = 4000;
      options.snapAtExit = std::string("end") + std::to_string(big) + ".raw";
      testing::internal::CaptureStderr();
      const uint64_t before = bytesRead();
      const pc::headless::Result r = pc::headless::run(p.entry, options);
      read[big] = bytesRead() - before;
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(r.exitCode, 124) << r.message;
      pictures[big] = testsupport::readFile(options.snapAtExit);
    }
    ASSERT_EQ(pictures[0].size(), 64768u);
    EXPECT_EQ(pictures[0], pictures[1]) << "another picture with the large font";
    EXPECT_LT(read[1], read[0] + (1u << 20)) << "read with the shipped font: " << read[0];
  }
}

}  // namespace
