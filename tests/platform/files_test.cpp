// DOS files: reads as the program asks, the error numbers, atomic replacement; the heap.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "platform/backend.h"
#include "platform/filefaults.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "tests/support/testsupport.h"

namespace {

using namespace pc;
using testsupport::readFile;
using testsupport::writeFile;

class FilesTest : public testsupport::HeadlessTest {};

int codeOf(const std::function<void()>& fn) { return headless::exitCodeOf(fn); }

std::vector<std::string> entriesHere() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("."))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(FilesTest, HostPathTurnsBackslashesIntoSlashes) {
  EXPECT_EQ(hostPathOf("levels\\level1.lev"), "levels/level1.lev");
  EXPECT_EQ(hostPathOf("zorpal.pal"), "zorpal.pal");
}

TEST_F(FilesTest, ReadsByteByByteToTheEnd) {
  std::filesystem::create_directory("sub");
  writeFile("sub/data.bin", std::vector<uint8_t>{1, 2, 3});
  DosFile f;
  dosOpenRead(f, "sub\\data.bin");
  EXPECT_TRUE(f.open);
  std::filesystem::remove("sub/data.bin");  // the open file stays readable
  EXPECT_EQ(dosFileSize(f), 3u);
  EXPECT_EQ(dosReadByte(f), 1);
  EXPECT_EQ(dosReadByte(f), 2);
  EXPECT_EQ(dosReadByte(f), 3);
  EXPECT_EQ(codeOf([&] { dosReadByte(f); }), 100);
  dosClose(f);
  EXPECT_EQ(codeOf([&] { dosClose(f); }), 103);
}

TEST_F(FilesTest, MissingFileIsError2) {
  testing::internal::CaptureStderr();
  DosFile f;
  EXPECT_EQ(codeOf([&] { dosOpenRead(f, "zorpal.pal"); }), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Runtime error 2 at zorpal.pal\n");
}

TEST_F(FilesTest, MissingDirectoryIsError3) {
  DosFile f;
  EXPECT_EQ(codeOf([&] { dosOpenRead(f, "levels\\level1.lev"); }), 3);
  EXPECT_EQ(codeOf([&] { dosCreate(f, "levels\\level1.lev"); }), 3);
  writeFile("plain", std::string("x"));
  EXPECT_EQ(codeOf([&] { dosOpenRead(f, "plain\\x"); }), 3);  // a file where a directory should be
}

TEST_F(FilesTest, DirectoryIsAccessDenied) {
  std::filesystem::create_directory("adir");
  DosFile f;
  EXPECT_EQ(codeOf([&] { dosOpenRead(f, "adir"); }), 5);
  EXPECT_EQ(codeOf([&] { dosCreate(f, "adir"); }), 5);
}

// Opening reads nothing, so a file of any size opens at once; its size is measured
// whole, not as its low 32 bits.
TEST_F(FilesTest, AFileAboveFourGiBOpensAtOnceAndMeasuresWhole) {
  const uint64_t size = (uint64_t{1} << 32) + 8 * 3 + 5;
  int fd = ::open("huge.gly", O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "\x07", 1, 0), 1);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);  // sparse: no disk taken
  ::close(fd);
  DosFile f;
  dosOpenRead(f, "huge.gly");
  EXPECT_EQ(dosFileSize(f), size);
  EXPECT_EQ(dosFileSize(f) / 8, (uint64_t{1} << 29) + 3);  // a font of that size: its glyph count
  EXPECT_EQ(dosReadByte(f), 7);
  EXPECT_EQ(dosReadByte(f), 0);
  dosClose(f);
}

// A pipe, a device, a socket or a directory where a file is read is refused as a
// directory is, at once: nothing waits for a writer or reads an endless device.
TEST_F(FilesTest, ANameThatIsNoRegularFileIsError5) {
  std::filesystem::create_directory("dir.pal");
  ASSERT_EQ(::mkfifo("pipe.pal", 0644), 0);
  std::filesystem::create_symlink("/dev/zero", "zero.pal");
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "sock.pal");
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  for (const char* name : {"dir.pal", "pipe.pal", "zero.pal", "sock.pal"}) {
    DosFile f;
    testing::internal::CaptureStderr();
    EXPECT_EQ(codeOf([&] { dosOpenRead(f, name); }), 5) << name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("Runtime error 5 at ") + name + "\n");
    EXPECT_FALSE(f.open);
  }
  ::close(sock);
}

TEST_F(FilesTest, NotOpenIsError103) {
  DosFile f;
  EXPECT_EQ(codeOf([&] { dosReadByte(f); }), 103);
  EXPECT_EQ(codeOf([&] { dosWriteByte(f, 1); }), 103);
  EXPECT_EQ(codeOf([&] { dosFileSize(f); }), 103);
  EXPECT_EQ(codeOf([&] { dosClose(f); }), 103);
}

TEST_F(FilesTest, ShortFileIsError100) {
  writeFile("short.pal", std::vector<uint8_t>(767, 1));
  DosFile f;
  dosOpenRead(f, "short.pal");
  int code = codeOf([&] {
    for (int i = 0; i < 768; ++i) dosReadByte(f);
  });
  EXPECT_EQ(code, 100);
}

TEST_F(FilesTest, CreateWritesOnCloseAndReplacesTheOldFile) {
  writeFile("out.lev", std::string("old contents"));
  DosFile f;
  dosCreate(f, "out.lev");
  dosWriteByte(f, 'n');
  dosWriteByte(f, 'e');
  dosWriteByte(f, 'w');
  EXPECT_EQ(readFile("out.lev").size(), 12u);  // the old file is whole until the close
  dosClose(f);
  std::vector<uint8_t> now = readFile("out.lev");
  EXPECT_EQ(std::string(now.begin(), now.end()), "new");
  EXPECT_EQ(entriesHere(), std::vector<std::string>{"out.lev"});  // no temporary file left
  struct stat st {};
  ASSERT_EQ(::stat("out.lev", &st), 0);
  EXPECT_NE(st.st_mode & 0044, 0u);  // readable as a plain create would make it
}

TEST_F(FilesTest, FailedWritePartWayLeavesTheOldFileWhole) {
  std::vector<uint8_t> old(3000, 'o');
  writeFile("big.lev", old);
  DosFile f;
  dosCreate(f, "big.lev");
  for (int i = 0; i < 20000; ++i) dosWriteByte(f, 'n');
  // Let the host refuse to grow any file past 4096 bytes while the file is closed.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  int code = codeOf([&] { dosClose(f); });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(code, 101);
  EXPECT_EQ(readFile("big.lev"), old);
  EXPECT_EQ(entriesHere(), std::vector<std::string>{"big.lev"});
}

// Runs fn in a child process without root's right to write anywhere (as nobody
// when the tests run as root) and returns the code fn ended with (-1: returned).
int codeOfUnprivileged(const std::function<void()>& fn) {
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
        ::_exit(250);
    }
    int code = headless::exitCodeOf(fn);
    ::_exit(code < 0 ? 251 : code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return -2;
  int code = WEXITSTATUS(status);
  return code == 251 ? -1 : code;
}

TEST_F(FilesTest, ReadOnlyDirectoryIsError5) {
  std::filesystem::permissions(".", std::filesystem::perms::all);  // nobody may look in
  std::filesystem::create_directory("ro");
  writeFile("ro/old.lev", std::string("old"));
  std::filesystem::permissions(
      "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  int code = codeOfUnprivileged([] {
    DosFile f;
    dosCreate(f, "ro\\x.lev");
    dosWriteByte(f, 1);
    dosClose(f);
  });
  EXPECT_TRUE(code == 5 || code == 101) << code;
  EXPECT_FALSE(std::filesystem::exists("ro/x.lev"));
  code = codeOfUnprivileged([] {
    DosFile f;
    dosCreate(f, "ro\\old.lev");
    dosWriteByte(f, 1);
    dosClose(f);
  });
  EXPECT_TRUE(code == 5 || code == 101) << code;
  std::vector<uint8_t> now = readFile("ro/old.lev");
  EXPECT_EQ(std::string(now.begin(), now.end()), "old");
  std::filesystem::permissions("ro", std::filesystem::perms::owner_all);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator("ro"))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"old.lev"});  // no temporary file left behind
}

TEST_F(FilesTest, ReadOnlyFileIsError5) {
  std::filesystem::permissions(".", std::filesystem::perms::all);
  writeFile("ro.lev", std::string("old"));
  std::filesystem::permissions(
      "ro.lev", std::filesystem::perms::owner_read | std::filesystem::perms::others_read);
  int code = codeOfUnprivileged([] {
    DosFile f;
    dosCreate(f, "ro.lev");
  });
  EXPECT_EQ(code, 5);
}

// Writes n bytes of value to name, closing the file: the code it ended with, or -1.
int writeBytes(const std::string& name, size_t n, uint8_t value) {
  return codeOf([&] {
    DosFile f;
    dosCreate(f, name);
    for (size_t i = 0; i < n; ++i) dosWriteByte(f, value);
    dosClose(f);
  });
}

std::vector<std::string> entriesOf(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A file-size limit raises SIGXFSZ, which by default kills the process; the write
// ends with error 101 instead, the old file whole, and the signal's disposition is
// the caller's again afterwards.
TEST_F(FilesTest, AFileSizeLimitIsError101NotAKilledProcess) {
  const std::vector<uint8_t> old(3000, 'o');
  writeFile("big.lev", old);
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    struct rlimit small {};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 4096;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(250);
    int code = writeBytes("big.lev", 20000, 'n');
    struct sigaction now {};
    ::sigaction(SIGXFSZ, nullptr, &now);
    ::_exit(now.sa_handler == SIG_DFL ? code : 252);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal "
                                 << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 101);
  EXPECT_EQ(readFile("big.lev"), old);
  EXPECT_EQ(entriesHere(), std::vector<std::string>{"big.lev"});
}

TEST_F(FilesTest, TheNewFileKeepsTheOldOnesPermissionBits) {
  for (auto mode : {0640, 0755, 0604}) {
    writeFile("out.lev", std::string("old"));
    ASSERT_EQ(::chmod("out.lev", static_cast<mode_t>(mode)), 0);
    EXPECT_EQ(writeBytes("out.lev", 5, 'n'), -1);
    struct stat st {};
    ASSERT_EQ(::stat("out.lev", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(mode));
    EXPECT_EQ(readFile("out.lev"), std::vector<uint8_t>(5, 'n'));
  }
}

// A write through a symbolic link replaces the file at the end of the link (or
// makes it, for a dangling link); the link stays as it was.
TEST_F(FilesTest, AWriteThroughASymbolicLinkReplacesItsTarget) {
  std::filesystem::create_directory("real");
  writeFile("real/level.lev", std::string("old"));
  std::filesystem::create_symlink("real/level.lev", "link.lev");
  std::filesystem::create_symlink("../link.lev",
                                  "real/chain.lev");  // relative to its own directory
  std::filesystem::create_symlink("real/absent.lev", "dangling.lev");
  EXPECT_EQ(writeBytes("link.lev", 2, 'a'), -1);
  EXPECT_EQ(readFile("real/level.lev"), std::vector<uint8_t>(2, 'a'));
  EXPECT_EQ(writeBytes("real\\chain.lev", 3, 'b'), -1);
  EXPECT_EQ(readFile("real/level.lev"), std::vector<uint8_t>(3, 'b'));
  EXPECT_EQ(writeBytes("dangling.lev", 1, 'c'), -1);
  EXPECT_EQ(readFile("real/absent.lev"), std::vector<uint8_t>(1, 'c'));
  EXPECT_TRUE(std::filesystem::is_symlink("link.lev"));
  EXPECT_TRUE(std::filesystem::is_symlink("real/chain.lev"));
  EXPECT_TRUE(std::filesystem::is_symlink("dangling.lev"));
  EXPECT_EQ(std::filesystem::read_symlink("link.lev"), "real/level.lev");
  EXPECT_EQ(entriesHere(), (std::vector<std::string>{"dangling.lev", "link.lev", "real"}));
  EXPECT_EQ(entriesOf("real"), (std::vector<std::string>{"absent.lev", "chain.lev", "level.lev"}));
  // A loop of links has no end to write: path not found, as when reading it.
  std::filesystem::create_symlink("loop2.lev", "loop1.lev");
  std::filesystem::create_symlink("loop1.lev", "loop2.lev");
  EXPECT_EQ(writeBytes("loop1.lev", 1, 'd'), 3);
  EXPECT_TRUE(std::filesystem::is_symlink("loop1.lev"));
}

// The seam fails each step of a write in turn, as the host might (a failed
// create, a full disk at any block, a failed sync or rename): at every step the
// old file is whole or the new one is, and no temporary file is left.
TEST_F(FilesTest, AFaultAtAnyStepOfAWriteLeavesOneWholeFile) {
  const std::vector<uint8_t> old(5000, 'o');
  const std::vector<uint8_t> now(3 * kDosFileBlock + 100, 'n');  // four blocks
  for (int err : {EIO, ENOSPC, EACCES}) {
    uint64_t n = 1;
    for (;; ++n) {
      writeFile("data.lev", old);
      testing::internal::CaptureStderr();
      filefaults::failNthFileStep(n, err);
      const int code = writeBytes("data.lev", now.size(), 'n');
      const uint64_t steps = filefaults::fileStepsTaken();
      filefaults::failNthFileStep(0);
      const std::string report = testing::internal::GetCapturedStderr();
      EXPECT_EQ(entriesHere(), std::vector<std::string>{"data.lev"}) << "step " << n;
      const std::vector<uint8_t> after = readFile("data.lev");
      EXPECT_TRUE(after == old || after == now) << "step " << n << ": " << after.size() << " bytes";
      if (steps < n) {  // no fault met: the write went through
        EXPECT_EQ(code, -1);
        EXPECT_EQ(after, now);
        break;
      }
      EXPECT_TRUE(code == 5 || code == 101) << "step " << n << ": " << code;
      EXPECT_EQ(report, "Runtime error " + std::to_string(code) + " at data.lev\n");
      ASSERT_LT(n, 100u);
    }
    // Create, four block writes, the sync, the rename, the directory's sync.
    EXPECT_EQ(n, 9u);
  }
}

// A rename refused for lack of permission is error 5, and takes its temporary file with it.
TEST_F(FilesTest, ARefusedRenameIsError5) {
  writeFile("data.lev", std::string("old"));
  testing::internal::CaptureStderr();
  filefaults::failNthFileStep(6, EPERM);  // after the create, three block writes and the sync
  int code = writeBytes("data.lev", 2 * kDosFileBlock + 1, 'n');
  filefaults::failNthFileStep(0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Runtime error 5 at data.lev\n");
  EXPECT_EQ(code, 5);
  std::vector<uint8_t> after = readFile("data.lev");
  EXPECT_EQ(std::string(after.begin(), after.end()), "old");
  EXPECT_EQ(entriesHere(), std::vector<std::string>{"data.lev"});
}

// The same refused by the host: in a sticky directory nobody may replace root's file.
TEST_F(FilesTest, ARenameTheHostRefusesIsError5) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root, to own a file that another user may not replace";
  std::filesystem::permissions(".",
                               std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
  writeFile("root.lev", std::string("old"));
  std::filesystem::permissions("root.lev",
                               std::filesystem::perms::all);  // anyone may write into it
  int code = codeOfUnprivileged([] {
    DosFile f;
    dosCreate(f, "root.lev");
    dosWriteByte(f, 'n');
    dosClose(f);
  });
  EXPECT_EQ(code, 5);
  std::vector<uint8_t> after = readFile("root.lev");
  EXPECT_EQ(std::string(after.begin(), after.end()), "old");
  EXPECT_EQ(entriesHere(), std::vector<std::string>{"root.lev"});
}

TEST_F(FilesTest, HeapAllocatesZeroedBlocks) {
  uint8_t* a = heapAllocate(65536);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a[65535], 0);
  heapFree(a);
  heapFree(nullptr);
  EXPECT_EQ(codeOf([] { heapAllocate(0xFFFFFFFFu); }), 203);
}

class SmallHeapTest : public testsupport::HeadlessTest {
  pc::headless::Options sessionOptions() override {
    pc::headless::Options o;
    o.heapLimit = 100000;
    return o;
  }
};

TEST_F(SmallHeapTest, FailedAllocationIsError203) {
  uint8_t* a = heapAllocate(64000);
  testing::internal::CaptureStderr();
  EXPECT_EQ(codeOf([] { heapAllocate(64000); }), 203);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Runtime error 203 at "),
            std::string::npos);
  heapFree(a);
  uint8_t* b = heapAllocate(64000);  // room again
  EXPECT_NE(b, nullptr);
  // b is released with the session.
}

TEST(SessionEnd, RemovesTheTemporaryFilesOfUnfinishedWrites) {
  testsupport::ScratchDirectory scratch;
  writeFile("keep.lev", std::string("old"));
  {
    headless::Session session;
    DosFile f;
    dosCreate(f, "keep.lev");
    dosWriteByte(f, 'x');
    EXPECT_EQ(entriesHere().size(), 2u);  // the temporary beside it
  }
  EXPECT_EQ(entriesHere(), std::vector<std::string>{"keep.lev"});
  std::vector<uint8_t> now = readFile("keep.lev");
  EXPECT_EQ(std::string(now.begin(), now.end()), "old");
}

}  // namespace

// The window backend runs programs through backend::runOn; a host allocation that
// fails there (a std::vector growing, say) is the heap overflow report, not an abort.
class StillClock : public pc::backend::Backend {
 public:
  double nowMs() override { return 0; }
  void sleepUntil(double) override {}
  void pumpEvents() override {}
  void idle() override {}
  uint32_t clockSeed() override { return 1; }
};

int exhaustsTheHost() { throw std::bad_alloc(); }

TEST(RunOn, AFailedHostAllocationIsError203) {
  StillClock clock;
  testing::internal::CaptureStderr();
  pc::backend::Outcome outcome;
  EXPECT_NO_THROW(outcome = pc::backend::runOn(clock, exhaustsTheHost));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(outcome.exitCode, 203);
  EXPECT_EQ(err.rfind("Runtime error 203 at ", 0), 0u) << err;
  EXPECT_EQ(pc::backend::current(), nullptr);  // uninstalled
}
