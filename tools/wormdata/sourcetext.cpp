// Shared helpers of the data tools: lines, numbers, messages and whole-file reads and writes.
#include "tools/wormdata/sourcetext.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/cmdline.h"
#include "platform/hostfile.h"

namespace wormdata {

namespace {

// Reads up to limit bytes of the regular file at path and no more; with longer
// given, also one byte past them, to tell whether more follow. A name for anything else is refused
// before a byte is read: opened without waiting, so that a pipe cannot hold the tool up, and looked
// at again once open, in case the name changed hands between.
bool readRegular(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, bool* longer,
                 std::string& error, bool* notRegular) {
  if (notRegular) *notRegular = false;
  // Returns false in every case, so that a caller can report a fault and leave in one statement;
  // irregular overwrites the false stored at the start.
  const auto refuse = [&](const std::string& fault, bool irregular) {
    error = path + ": " + fault;
    if (notRegular) *notRegular = irregular;
    return false;
  };
  pc::hostfile::OpenFault opened;
  const int fd = pc::hostfile::openRegular(path, opened);
  if (fd < 0 && opened.notRegular)
    return refuse(opened.directory ? "is a directory" : "is not a regular file", true);
  if (fd < 0) return refuse(std::string("cannot open (") + std::strerror(opened.err) + ")", false);
  bytes.clear();
  if (longer) *longer = false;
  // With longer given, one extra byte is asked for: a limit of 100 makes wanted 101, and getting
  // that last byte proves that the file goes on.
  const size_t wanted = longer ? limit + 1 : limit;
  uint8_t block[65536];
  while (bytes.size() < wanted) {
    // A read may return less than asked, so the loop goes on until wanted is reached. For wanted =
    // 70000 the first call asks for 65536 bytes, and after a full block the next asks for 4464.
    const ssize_t n = ::read(fd, block, std::min(sizeof block, wanted - bytes.size()));
    // A signal came in before any data; nothing is lost, so the read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close may change errno before the message is made.
      const int err = errno;
      ::close(fd);
      return refuse(std::string("cannot read (") + std::strerror(err) + ")", false);
    }
    // End of file: a file shorter than limit is a success, and bytes.size() tells how much there
    // was.
    if (n == 0) break;
    bytes.insert(bytes.end(), block, block + n);
  }
  ::close(fd);
  // Holds only when longer was given, since otherwise wanted equals limit; that is why longer can
  // be written to here without a null test.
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
  // Cleared only after the read has succeeded, so a refused file leaves the caller's lines as they
  // were.
  lines.clear();
  int number = 0;
  size_t at = 0;
  while (at < bytes.size()) {
    const auto from = bytes.begin() + static_cast<long>(at);
    const auto stop = std::find(from, bytes.end(), uint8_t{'\n'});
    std::string text(from, stop);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    lines.push_back({++number, text, stop != bytes.end()});
    // Without a further line break stop is the end, so at becomes size + 1 and the loop ends.
    at = static_cast<size_t>(stop - bytes.begin()) + 1;
  }
  return true;
}

int lastLineOf(const std::vector<SourceLine>& lines) {
  return lines.empty() ? 1 : lines.back().number;
}

bool readFileBytes(const std::string& path, size_t limit, std::vector<uint8_t>& bytes,
                   std::string& error, bool* notRegular) {
  // The null longer means that a cut at limit goes unreported, and a short file succeeds too; a
  // caller that needs an exact size must compare bytes.size().
  return readRegular(path, limit, bytes, nullptr, error, notRegular);
}

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error) {
  pc::hostfile::WriteFault fault;
  if (pc::hostfile::replaceWhole(path, bytes, pc::hostfile::SpecialTarget::WriteThrough, fault))
    return true;
  using pc::hostfile::Stage;
  // Stays in use for the stages that the switch does not name.
  const char* what = "cannot create the output";
  switch (fault.stage) {
    case Stage::Target:
    case Stage::Rename: what = "cannot replace the output"; break;
    case Stage::Write:
    case Stage::Sync: what = "cannot write the output"; break;
    case Stage::DirectorySync: what = "cannot sync the directory of the output"; break;
    default: break;
  }
  error = path + ": " + what;
  if (fault.err != 0) error += std::string(" (") + std::strerror(fault.err) + ")";
  return false;
}

std::vector<std::string> splitWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      // Empty words are dropped, so runs of blanks and blanks at either end add nothing: " a \t b"
      // gives "a" and "b".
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
  // A negative bound would turn into a huge one in the unsigned casts below.
  if (lo < 0 || hi < lo) return false;
  const std::optional<uint64_t> v =
      pc::parseInt(word, static_cast<uint64_t>(lo), static_cast<uint64_t>(hi));
  if (v) value = static_cast<long>(*v);
  return v.has_value();
}

// The characters are screened before strtod sees them, because strtod also takes leading blanks,
// exponents, hexadecimal, "inf" and "nan". "-.5" and "16." pass; "1-2" fails, as a sign may only
// stand first, and "-" or "." fails for want of a digit. value is written only on success.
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
    // The first character that is not a blank decides, so an indented "#" still starts a comment.
    return c == '#';
  }
  return true;
}

std::string faultAt(const std::string& path, int line, const std::string& fault) {
  return path + ":" + std::to_string(line) + ": " + fault;
}

std::string directoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // The slash is kept so that a name can be appended directly: "a/b.txt" gives "a/".
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string besideFile(const std::string& fromFile, const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  // From "worlds/a.txt", "b.txt" becomes "worlds/b.txt"; from a plain "a.txt" it stays "b.txt",
  // relative to the working directory.
  return directoryOf(fromFile) + path;
}

}  // namespace wormdata
