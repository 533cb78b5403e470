// The player's settings file: where it is, how its lines read.
#include "platform/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/cmdline.h"
#include "platform/script.h"
#include "platform/version.h"

namespace pc {

namespace {

// Far more than any settings file needs; a bigger one is not read.
inline constexpr size_t kLargestSettingsFile = 64 * 1024;

// Carriage returns count as blanks, so a file with CRLF line ends reads like one with plain
// newlines. The result is a view into s, valid only as long as the text behind it.
std::string_view trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Matches exactly, in lower case; for other words out keeps its value.
bool parseYesNo(std::string_view v, bool& out) {
  if (v == "yes") {
    out = true;
    return true;
  }
  if (v == "no") {
    out = false;
    return true;
  }
  return false;
}

// Reads one line into settings, or says what is wrong with it.
std::string readLine(std::string_view line, Settings& settings) {
  // The first '=' splits the line, so a later one belongs to the value.
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return "not a setting (NAME = VALUE)";
  const std::string_view name = trimmed(line.substr(0, eq));
  const std::string_view value = trimmed(line.substr(eq + 1));
  if (name.empty()) return "no setting named before '='";
  if (value.empty()) return "no value after '='";
  if (name == "window") {
    // Parsed into locals first, so a bad size leaves an earlier window line's width and height in
    // force, and the two are set together.
    int w = 0, h = 0;
    if (!parseWindowSize(value, w, h))
      return "bad window size " + quotedWord(value) + " (WIDTHxHEIGHT, 1 to " +
             std::to_string(kLargestWindowSide) + " each)";
    settings.width = w;
    settings.height = h;
    return "";
  }
  if (name == "fullscreen" || name == "focus-pause") {
    bool on = false;
    if (!parseYesNo(value, on))
      return std::string(name) + " is yes or no, not " + quotedWord(value);
    (name == "fullscreen" ? settings.fullScreen : settings.focusPause) = on;
    return "";
  }
  if (name == "scaling") {
    if (value == "sharp") {
      settings.scaling = WindowOptions::Scaling::Sharp;
    } else if (value == "nearest") {
      settings.scaling = WindowOptions::Scaling::Nearest;
    } else {
      return "bad scaling " + quotedWord(value) + " (sharp or nearest)";
    }
    return "";
  }
  // A blank must follow "key", so "keyboard = a" ends as an unknown setting. The size test comes
  // first because name[3] does not exist when the name is just "key".
  if (name.starts_with("key") && (name.size() == 3 || name[3] == ' ' || name[3] == '\t')) {
    const std::string_view host = trimmed(name.substr(3));
    if (host.empty()) return "no host key named (key NAME = PCKEY)";
    KeyBinding binding;
    if (!keyPositionOf(std::string(host), binding.key))
      return "unknown host key " + quotedWord(host);
    if (!headless::keyWordOf(std::string(value), binding.keyWord))
      return "unknown PC key " + quotedWord(value);
    // Reached only when both sides are known. A second line for the same host key adds another
    // binding and does not replace the first.
    settings.keys.push_back(binding);
    return "";
  }
  return "unknown setting " + quotedWord(name);
}

}  // namespace

bool parseWindowSize(std::string_view text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  const std::optional<uint64_t> w = parseInt(text.substr(0, x), 1, kLargestWindowSide);
  const std::optional<uint64_t> h = parseInt(text.substr(x + 1), 1, kLargestWindowSide);
  // Both sides are checked before either output is written, so a failure leaves width and height
  // alone.
  if (!w || !h) return false;
  width = static_cast<int>(*w);
  height = static_cast<int>(*h);
  return true;
}

std::string settingsPath() {
  const std::string file = std::string("/") + kProjectName + "/settings.conf";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // An empty or relative value falls through to HOME.
  if (config != nullptr && config[0] == '/') return config + file;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config" + file;
  return "";
}

Settings parseSettings(std::string_view text, const std::string& file,
                       std::vector<std::string>& faults) {
  Settings settings;
  size_t number = 0;
  while (!text.empty()) {
    // Counted before blank and comment lines are skipped, so the number in a fault matches the
    // line in the file.
    ++number;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // The cut comes before the split at '=', so a value cannot hold '#': "key W = #" is reported
    // as having no value, and that character has to be written as code:35.
    if (const size_t hash = line.find('#'); hash != std::string_view::npos)
      line = line.substr(0, hash);
    line = trimmed(line);
    if (line.empty()) continue;
    // A faulty line changes nothing in settings, and a repeated single-valued setting takes its
    // last good value.
    const std::string why = readLine(line, settings);
    if (!why.empty())
      faults.push_back(file + ":" + std::to_string(number) + ": " + why + "; the line is ignored");
  }
  return settings;
}

Settings readSettings(const std::string& path, std::vector<std::string>& faults) {
  // settingsPath gives an empty path when it finds no directory; that means defaults, without a
  // fault.
  if (path.empty()) return {};
  auto cannot = [&](const std::string& why) {
    faults.push_back(path + ": cannot read it (" + why + "); the defaults are used");
    return Settings{};
  };
  // Only a regular file is read: a pipe or a device in its place would block.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return cannot(std::strerror(errno));
  }
  struct stat st {};
  // Checks the open descriptor, not the path, so the file examined is the one read below.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return cannot("not a file");
  }
  if (static_cast<uint64_t>(st.st_size) > kLargestSettingsFile) {
    ::close(fd);
    return cannot("larger than " + std::to_string(kLargestSettingsFile / 1024) + " KiB");
  }
  std::string text;
  char block[4096];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    // A signal interrupted the read before any data came; try again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The reason is taken before close, which may change errno.
      const std::string why = std::strerror(errno);
      ::close(fd);
      return cannot(why);
    }
    if (n == 0) break;
    text.append(block, static_cast<size_t>(n));
    // Checked again because the file can grow after fstat; text never exceeds 65536 + 4096 bytes.
    if (text.size() > kLargestSettingsFile) {
      ::close(fd);
      return cannot("larger than " + std::to_string(kLargestSettingsFile / 1024) + " KiB");
    }
  }
  ::close(fd);
  return parseSettings(text, path, faults);
}

}  // namespace pc
