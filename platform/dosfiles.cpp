// The DOS file layer: byte-wise reads and whole-file replacing writes on host files
// (through the host-file module), and host errors as DOS error numbers.
#include "platform/dosfiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/hostfile.h"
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

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The DOS error number for a failed open of path.
uint16_t openErrorOf(int err, const std::string& path) {
  switch (err) {
    case ENOENT: return isDirectory(hostfile::parentDirectory(path)) ? 2 : 3;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return 3;
    case EMFILE:
    case ENFILE: return 4;
    default: return 5;  // EACCES, EPERM, EROFS, EISDIR, ENXIO (a socket), ...
  }
}

// The DOS error number for a failed step of a write to given (target after its links).
uint16_t writeErrorOf(const hostfile::WriteFault& fault, const std::string& given,
                      const std::string& target) {
  using hostfile::Stage;
  const int err = fault.err;
  // A full disk, a full quota, and no inode left for the new file are all a full disk.
  if (err == ENOSPC || err == EDQUOT) return 101;
  switch (fault.stage) {
    case Stage::Written: return 0;
    case Stage::Links: return openErrorOf(err, given);
    case Stage::Directory: return err == EACCES ? 5 : 3;
    case Stage::Target:  // a directory, a pipe or a device in its place, or a read-only file
      return err == 0 || err == EISDIR || err == EACCES ? 5 : openErrorOf(err, target);
    case Stage::Create: {
      const uint16_t code = openErrorOf(err, target);
      return code == 2 ? 3 : code;
    }
    case Stage::Mode: return 5;
    case Stage::Write:
    case Stage::Sync:
    case Stage::DirectorySync: return 101;
    case Stage::Rename: return err == EACCES || err == EPERM ? 5 : 101;
  }
  return 101;
}

// Ends a write whose step failed: the host-file writer has removed the temporary
// file (unless the step was the directory's sync, after the rename).
[[noreturn]] void failWrite(DosFile& file, const hostfile::WriteFault& fault,
                            const std::string& given) {
  machine().tempFiles.erase(file.replacing.temp);
  hostfile::abandonReplacement(file.replacing);
  file.open = false;
  file.writing = false;
  runtimeError(writeErrorOf(fault, given, file.replacing.target), file.name);
}

void flushBlock(DosFile& file) {
  if (file.blockFill == 0) return;
  hostfile::WriteFault fault;
  const std::string temp = file.replacing.temp;
  if (!hostfile::writeReplacement(file.replacing, file.block.data(), file.blockFill, fault)) {
    machine().tempFiles.erase(temp);
    failWrite(file, fault, file.name);
  }
  file.blockFill = 0;
}

}  // namespace

DosFile::~DosFile() {
  if (fd >= 0) ::close(fd);
  if (replacing.fd >= 0) ::close(replacing.fd);
}

DosFile::DosFile(DosFile&& other) noexcept
    : name(std::move(other.name)),
      hostPath(std::move(other.hostPath)),
      fd(other.fd),
      replacing(std::move(other.replacing)),
      block(other.block),
      blockFill(other.blockFill),
      blockNext(other.blockNext),
      position(other.position),
      open(other.open),
      writing(other.writing) {
  other.fd = -1;
  other.replacing.fd = -1;
  other.open = false;
}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this == &other) return *this;
  if (fd >= 0) ::close(fd);
  if (replacing.fd >= 0) ::close(replacing.fd);
  name = std::move(other.name);
  hostPath = std::move(other.hostPath);
  fd = other.fd;
  replacing = std::move(other.replacing);
  block = other.block;
  blockFill = other.blockFill;
  blockNext = other.blockNext;
  position = other.position;
  open = other.open;
  writing = other.writing;
  other.fd = -1;
  other.replacing.fd = -1;
  other.open = false;
  return *this;
}

void dosOpenRead(DosFile& file, const std::string& name) {
  file = DosFile{};
  file.name = name;
  file.hostPath = hostPathOf(name);
  if (file.hostPath.empty()) runtimeError(2, name);
  // Only a regular file is opened: a pipe or a device could block the open or the
  // reads, or never end.
  hostfile::OpenFault fault;
  const int fd = hostfile::openRegular(file.hostPath, fault);
  if (fd < 0) runtimeError(fault.notRegular ? 5 : openErrorOf(fault.err, file.hostPath), name);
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
  const std::string given = hostPathOf(name);
  if (given.empty()) runtimeError(3, name);
  hostfile::WriteFault fault;
  if (!hostfile::beginReplacement(file.replacing, given, hostfile::SpecialTarget::Refuse, fault))
    failWrite(file, fault, given);
  file.hostPath = file.replacing.target;
  machine().tempFiles.insert(file.replacing.temp);
  file.open = true;
  file.writing = true;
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
  const std::string temp = file.replacing.temp;
  hostfile::WriteFault fault;
  const bool done = hostfile::finishReplacement(file.replacing, fault);
  machine().tempFiles.erase(temp);
  if (!done) failWrite(file, fault, file.name);
  file.open = false;
  file.writing = false;
}

}  // namespace pc
