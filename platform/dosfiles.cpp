// The DOS file layer: byte-wise reads and whole-file replacing writes on host files,
// host errors as DOS error numbers, and the seam that fails a step of a write.
#include "platform/dosfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/filefaults.h"
#include "platform/filesizesignal.h"
#include "platform/machine.h"
#include "platform/runtimeerror.h"

namespace pc {

std::string hostPathOf(const std::string& dosName) {
  std::string path = dosName;
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

namespace {

std::string directoryOf(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The DOS error number for a failed open of path.
uint16_t openErrorOf(int err, const std::string& path) {
  switch (err) {
    case ENOENT: return isDirectory(directoryOf(path)) ? 2 : 3;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return 3;
    case EMFILE:
    case ENFILE: return 4;
    default: return 5;  // EACCES, EPERM, EROFS, EISDIR, ENXIO (a socket), ...
  }
}

// ---- The seam that fails a chosen step of a write (filefaults.h) ----

uint64_t g_failStep = 0;
int g_failErrno = EIO;
uint64_t g_stepsTaken = 0;

// Counts one step of a write; true (with errno set) when the seam fails it.
bool seamFails() {
  ++g_stepsTaken;
  if (g_failStep == 0 || g_stepsTaken != g_failStep) return false;
  errno = g_failErrno;
  return true;
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
  const FileSizeSignalIgnored quiet;
  while (size > 0) {
    if (seamFails()) return false;
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A sync the file system cannot do (EINVAL) or need not do (read-only) is no failure.
bool syncFd(int fd) {
  if (seamFails()) return false;
  return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

// The file a write to path replaces: path itself, or the end of its chain of
// symbolic links (which need not exist yet). 0, or the errno that stopped the walk.
int followLinks(const std::string& path, std::string& target) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      target = at;
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      target = at;
      return 0;
    }
    std::vector<char> link(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096);
    ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n < 0) return errno;
    if (static_cast<size_t>(n) >= link.size()) return ENAMETOOLONG;  // changed under us
    std::string next(link.data(), static_cast<size_t>(n));
    if (next.empty()) return ENOENT;
    if (next[0] != '/' && at.find('/') != std::string::npos) next = directoryOf(at) + "/" + next;
    at = next;
  }
  return ELOOP;
}

// Ends a write that failed: the temporary file goes, the old file stays as it was.
[[noreturn]] void abandonWrite(DosFile& file, uint16_t code) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  file.open = false;
  file.writing = false;
  if (!file.tempPath.empty()) {
    ::unlink(file.tempPath.c_str());
    machine().tempFiles.erase(file.tempPath);
  }
  runtimeError(code, file.name);
}

void flushBlock(DosFile& file) {
  if (file.blockFill == 0) return;
  if (!writeAll(file.fd, file.block.data(), file.blockFill)) abandonWrite(file, 101);
  file.blockFill = 0;
}

}  // namespace

DosFile::~DosFile() {
  if (fd >= 0) ::close(fd);
}

DosFile::DosFile(DosFile&& other) noexcept
    : name(std::move(other.name)),
      hostPath(std::move(other.hostPath)),
      tempPath(std::move(other.tempPath)),
      fd(other.fd),
      block(other.block),
      blockFill(other.blockFill),
      blockNext(other.blockNext),
      position(other.position),
      open(other.open),
      writing(other.writing) {
  other.fd = -1;
  other.open = false;
}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this == &other) return *this;
  if (fd >= 0) ::close(fd);
  name = std::move(other.name);
  hostPath = std::move(other.hostPath);
  tempPath = std::move(other.tempPath);
  fd = other.fd;
  block = other.block;
  blockFill = other.blockFill;
  blockNext = other.blockNext;
  position = other.position;
  open = other.open;
  writing = other.writing;
  other.fd = -1;
  other.open = false;
  return *this;
}

namespace filefaults {

void failNthFileStep(uint64_t n, int err) {
  g_failStep = n;
  g_failErrno = err;
  g_stepsTaken = 0;
}

uint64_t fileStepsTaken() { return g_stepsTaken; }

}  // namespace filefaults

void dosOpenRead(DosFile& file, const std::string& name) {
  file = DosFile{};
  file.name = name;
  file.hostPath = hostPathOf(name);
  const char* path = file.hostPath.c_str();
  if (file.hostPath.empty()) runtimeError(2, name);
  // Only a regular file is opened: a pipe or a device could block the open or the
  // reads, or never end. Looked at before the open, so that opening has no effect on
  // such a thing, and again after it, in case the name changed hands between.
  struct stat st {};
  if (::stat(path, &st) != 0) runtimeError(openErrorOf(errno, file.hostPath), name);
  if (!S_ISREG(st.st_mode)) runtimeError(5, name);
  int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) runtimeError(openErrorOf(errno, file.hostPath), name);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    runtimeError(5, name);
  }
  file.fd = fd;
  file.open = true;
  file.writing = false;
}

uint8_t dosReadByte(DosFile& file) {
  if (!file.open || file.writing) runtimeError(103, file.name);
  if (file.blockNext == file.blockFill) {
    ssize_t n = 0;
    do {
      n = ::read(file.fd, file.block.data(), file.block.size());
    } while (n < 0 && errno == EINTR);
    // A read the host refuses half-way (a disk read error) ends the file here too.
    if (n <= 0) runtimeError(100, file.name);
    file.blockFill = static_cast<uint32_t>(n);
    file.blockNext = 0;
  }
  ++file.position;
  return file.block[file.blockNext++];
}

uint64_t dosFileSize(DosFile& file) {
  if (!file.open) runtimeError(103, file.name);
  if (file.writing) return file.position;
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) runtimeError(100, file.name);
  return static_cast<uint64_t>(st.st_size);
}

void dosCreate(DosFile& file, const std::string& name) {
  file = DosFile{};
  file.name = name;
  std::string given = hostPathOf(name);
  if (given.empty()) runtimeError(3, name);
  // Through a symbolic link the write replaces the link's target, so the link stays.
  if (int err = followLinks(given, file.hostPath); err != 0)
    runtimeError(openErrorOf(err, given), name);
  const std::string& target = file.hostPath;
  std::string dir = directoryOf(target);
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) runtimeError(errno == EACCES ? 5 : 3, name);
  if (!S_ISDIR(st.st_mode)) runtimeError(3, name);
  // The new file gets the old one's permission bits, or what a plain create gives.
  mode_t mode = 0;
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) runtimeError(5, name);  // a directory, a pipe, a device
    if (::access(target.c_str(), W_OK) != 0) runtimeError(5, name);  // read-only file
    mode = st.st_mode & 0777;
  } else if (errno != ENOENT) {
    runtimeError(openErrorOf(errno, target), name);
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // The temporary file beside the target: "<dir>/.<name>.XXXXXX".
  std::string base = target.substr(target.find_last_of('/') + 1);
  std::string pattern =
      target.find('/') == std::string::npos
          ? "." + base + ".XXXXXX"
          : target.substr(0, target.find_last_of('/') + 1) + "." + base + ".XXXXXX";
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  int fd = seamFails() ? -1 : ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    uint16_t code = openErrorOf(errno, target);
    runtimeError(code == 2 ? 3 : code, name);
  }
  file.fd = fd;
  file.tempPath = temp.data();
  machine().tempFiles.insert(file.tempPath);
  file.open = true;
  file.writing = true;
  if (::fchmod(fd, mode) != 0) abandonWrite(file, 5);
}

void dosWriteByte(DosFile& file, uint8_t value) {
  if (!file.open || !file.writing) runtimeError(103, file.name);
  if (file.blockFill == file.block.size()) flushBlock(file);
  file.block[file.blockFill++] = value;
  ++file.position;
}

void dosClose(DosFile& file) {
  if (!file.open) runtimeError(103, file.name);
  if (!file.writing) {
    file.open = false;
    ::close(file.fd);
    file.fd = -1;
    return;
  }
  flushBlock(file);
  if (!syncFd(file.fd)) abandonWrite(file, 101);
  int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0) abandonWrite(file, 101);
  if (seamFails() || ::rename(file.tempPath.c_str(), file.hostPath.c_str()) != 0)
    abandonWrite(file, errno == EACCES || errno == EPERM ? 5 : 101);
  machine().tempFiles.erase(file.tempPath);
  file.open = false;
  file.writing = false;
  // The rename is made lasting by syncing the directory that holds it. A directory
  // the program may write in but not read cannot be opened for that; it stays unsynced.
  int dirFd = ::open(directoryOf(file.hostPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    bool synced = syncFd(dirFd);
    ::close(dirFd);
    if (!synced) runtimeError(101, file.name);
  }
}

}  // namespace pc
