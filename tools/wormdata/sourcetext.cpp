// Shared helpers of the data tools: lines, numbers, messages and whole-file reads and writes.
#include "tools/wormdata/sourcetext.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/cmdline.h"
#include "platform/filesizesignal.h"

namespace wormdata {

namespace {

// Reads up to limit bytes of the regular file at path and no more; with longer
// given, also one byte past them, to tell whether more follow. A name for anything else is refused
// before a byte is read: opened without waiting, so that a pipe cannot hold the tool up, and looked
// at again once open, in case the name changed hands between.
bool readRegular(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, bool* longer,
                 std::string& error, bool* notRegular) {
  if (notRegular) *notRegular = false;
  const auto refuse = [&](const std::string& fault, bool irregular) {
    error = path + ": " + fault;
    if (notRegular) *notRegular = irregular;
    return false;
  };
  const auto kindOf = [](const struct stat& st) {
    return std::string(S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file");
  };
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return refuse(std::string("cannot open (") + std::strerror(errno) + ")", false);
  if (!S_ISREG(st.st_mode)) return refuse(kindOf(st), true);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return refuse(std::string("cannot open (") + std::strerror(errno) + ")", false);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse(kindOf(st), true);
  }
  bytes.clear();
  if (longer) *longer = false;
  const size_t wanted = longer ? limit + 1 : limit;
  uint8_t block[65536];
  while (bytes.size() < wanted) {
    const ssize_t n = ::read(fd, block, std::min(sizeof block, wanted - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      return refuse(std::string("cannot read (") + std::strerror(err) + ")", false);
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), block, block + n);
  }
  ::close(fd);
  if (bytes.size() > limit) {
    bytes.resize(limit);
    *longer = true;
  }
  return true;
}

}  // namespace

bool readSourceLines(const std::string& path, std::vector<SourceLine>& lines, std::string& error) {
  std::vector<uint8_t> bytes;
  bool longer = false;
  if (!readRegular(path, kMaxSourceBytes, bytes, &longer, error, nullptr)) return false;
  if (longer) {
    error = path + ": longer than " + std::to_string(kMaxSourceBytes) + " bytes";
    return false;
  }
  lines.clear();
  int number = 0;
  size_t at = 0;
  while (at < bytes.size()) {
    const auto from = bytes.begin() + static_cast<long>(at);
    const auto stop = std::find(from, bytes.end(), uint8_t{'\n'});
    std::string text(from, stop);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    lines.push_back({++number, text, stop != bytes.end()});
    at = static_cast<size_t>(stop - bytes.begin()) + 1;
  }
  return true;
}

int lastLineOf(const std::vector<SourceLine>& lines) {
  return lines.empty() ? 1 : lines.back().number;
}

bool readFileBytes(const std::string& path, size_t limit, std::vector<uint8_t>& bytes,
                   std::string& error, bool* notRegular) {
  return readRegular(path, limit, bytes, nullptr, error, notRegular);
}

namespace {

bool writeAll(int fd, const uint8_t* data, size_t size) {
  const pc::FileSizeSignalIgnored quiet;
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A sync the file system cannot do (EINVAL) or need not do (read-only) is no failure.
bool synced(int fd) { return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS; }

}  // namespace

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error) {
  const auto fault = [&](const char* what, int err) {
    error = path + ": " + what + " (" + std::strerror(err) + ")";
    return false;
  };
  // The temporary file lies beside the target, so that the rename stays inside
  // one file system; a name already taken (by a run that was killed) is skipped.
  const std::string stem = path + ".part" + std::to_string(static_cast<long>(::getpid()));
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = attempt == 0 ? stem : stem + "." + std::to_string(attempt);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return fault("cannot create the output", errno);
  const auto abandon = [&](const char* what) {
    const int err = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return fault(what, err);
  };
  if (!writeAll(fd, bytes.data(), bytes.size())) return abandon("cannot write the output");
  if (!synced(fd)) return abandon("cannot write the output");
  const int closing = fd;
  fd = -1;  // closed even when close reports a failure
  if (::close(closing) != 0) return abandon("cannot write the output");
  if (::rename(temp.c_str(), path.c_str()) != 0) return abandon("cannot replace the output");
  // The rename is lasting only once the directory is synced. A directory that may
  // be written but not read cannot be opened for it, and stays unsynced.
  const std::string dir = directoryOf(path).empty() ? "." : directoryOf(path);
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    const bool dirSynced = synced(dirFd);
    const int err = errno;
    ::close(dirFd);
    if (!dirSynced) return fault("cannot sync the directory of the output", err);
  }
  return true;
}

std::vector<std::string> splitWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

bool parseNumber(const std::string& word, long lo, long hi, long& value) {
  if (lo < 0 || hi < lo) return false;
  const std::optional<uint64_t> v =
      pc::parseInt(word, static_cast<uint64_t>(lo), static_cast<uint64_t>(hi));
  if (v) value = static_cast<long>(*v);
  return v.has_value();
}

bool parseReal(const std::string& word, double& value) {
  if (word.empty() || word.size() > 12) return false;
  bool digits = false, point = false;
  for (size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else if (!(i == 0 && (c == '-' || c == '+'))) {
      return false;
    }
  }
  if (!digits) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(word.c_str(), &end);
  if (errno != 0 || end == nullptr || *end != '\0') return false;
  value = v;
  return true;
}

bool isBlankOrComment(const std::string& text) {
  for (char c : text) {
    if (c == ' ' || c == '\t') continue;
    return c == '#';
  }
  return true;
}

std::string faultAt(const std::string& path, int line, const std::string& fault) {
  return path + ":" + std::to_string(line) + ": " + fault;
}

std::string directoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string besideFile(const std::string& fromFile, const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return directoryOf(fromFile) + path;
}

}  // namespace wormdata
