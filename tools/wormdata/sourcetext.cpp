// Shared helpers of the data tools: lines, numbers, messages and whole-file reads and writes.
#include "tools/wormdata/sourcetext.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace wormdata {

namespace {

// Reads up to limit bytes of the regular file at path, and tells whether more
// follow. A name for anything else is refused before a byte is read: opened
// without waiting, so that a pipe cannot hold the tool up, and looked at again
// once open, in case the name changed hands between.
bool readRegular(const std::string& path, size_t limit, std::vector<uint8_t>& bytes,
                 bool& longer, std::string& error, bool* notRegular) {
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
  longer = false;
  uint8_t block[65536];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      return refuse(std::string("cannot read (") + std::strerror(err) + ")", false);
    }
    if (n == 0) break;
    const size_t room = limit - bytes.size();
    const size_t take = std::min(room, static_cast<size_t>(n));
    bytes.insert(bytes.end(), block, block + take);
    if (take < static_cast<size_t>(n)) {
      longer = true;
      break;
    }
  }
  ::close(fd);
  return true;
}

}  // namespace

bool readSourceLines(const std::string& path, std::vector<SourceLine>& lines, std::string& error) {
  std::vector<uint8_t> bytes;
  bool longer = false;
  if (!readRegular(path, kMaxSourceBytes, bytes, longer, error, nullptr)) return false;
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
  bool longer = false;
  return readRegular(path, limit, bytes, longer, error, notRegular);
}

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error) {
  const std::string temp = path + ".part" + std::to_string(static_cast<long>(getpid()));
  std::FILE* out = std::fopen(temp.c_str(), "wb");
  if (out == nullptr) {
    error = path + ": cannot create the output (" + std::strerror(errno) + ")";
    return false;
  }
  const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), out);
  const bool closed = std::fclose(out) == 0;
  if (written != bytes.size() || !closed) {
    std::remove(temp.c_str());
    error = path + ": cannot write the output";
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    error = path + ": cannot replace the output (" + std::strerror(errno) + ")";
    return false;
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
  if (word.empty() || word.size() > 9) return false;
  long v = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return false;
  value = v;
  return true;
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
