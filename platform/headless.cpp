// The headless backend: a virtual clock, scripted keyboard and mouse, snapshots.
#include "platform/headless.h"

#include <fcntl.h>
#ifndef WORM_WITHOUT_PNG
#include <png.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>

#include "platform/backend.h"
#include "platform/machine.h"

namespace pc::headless {

namespace {

class HeadlessBackend : public backend::Backend {
 public:
  explicit HeadlessBackend(const Options& options)
      : seed_(options.seed),
        maxMs_(static_cast<double>(options.maxMs)),
        eachPrefix_(options.snapEachPresentation) {
    addEvents(options.script);
  }

  double nowMs() override { return now_; }

  void sleepUntil(double deadline) override {
    while (next_ < events_.size() && static_cast<double>(events_[next_].timeMs) <= deadline &&
           static_cast<double>(events_[next_].timeMs) <= maxMs_) {
      now_ = std::max(now_, static_cast<double>(events_[next_].timeMs));
      deliverDue();
    }
    if (deadline > maxMs_) {
      now_ = std::max(now_, maxMs_);
      deliverDue();
      end("virtual time limit reached");
    }
    now_ = std::max(now_, deadline);
    deliverDue();
  }

  void pumpEvents() override {
    deliverDue();
    if (!eachPrefix_.empty()) presentIfChanged();
  }

  void idle() override {
    if (next_ >= events_.size()) end("waiting for input with no script left");
    double t = static_cast<double>(events_[next_].timeMs);
    if (t > maxMs_) {
      now_ = std::max(now_, maxMs_);
      end("virtual time limit reached");
    }
    now_ = std::max(now_, t);
    deliverDue();
  }

  uint32_t clockSeed() override { return seed_; }

  unsigned failedSnapshots() const { return failedSnapshots_; }

  void addEvents(const std::vector<ScriptEvent>& more) {
    std::vector<ScriptEvent> pending(events_.begin() + static_cast<std::ptrdiff_t>(next_),
                                     events_.end());
    pending.insert(pending.end(), more.begin(), more.end());
    std::stable_sort(
        pending.begin(), pending.end(),
        [](const ScriptEvent& a, const ScriptEvent& b) { return a.timeMs < b.timeMs; });
    events_ = std::move(pending);
    next_ = 0;
  }

 private:
  [[noreturn]] void end(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::fflush(stderr);
    throw ProgramEnd(124, why);
  }

  void deliverDue() {
    while (next_ < events_.size() && static_cast<double>(events_[next_].timeMs) <= now_) {
      const ScriptEvent ev = events_[next_++];
      switch (ev.kind) {
        case ScriptEvent::Key: backend::pushKey(ev.keyWord); break;
        case ScriptEvent::Mouse:
          backend::setMouseState(ev.mouseX, ev.mouseY, ev.mouseButtons);
          break;
        case ScriptEvent::Snap:
          if (!writeSnapshot(ev.file)) {
            std::fprintf(stderr, "snap: cannot write %s\n", ev.file.c_str());
            ++failedSnapshots_;
          }
          break;
        case ScriptEvent::Quit: throw ProgramEnd(0, "");
      }
    }
  }

  // The headless presentation: a numbered PNG when the picture changed.
  void presentIfChanged() {
    const uint8_t* video = backend::displayBytes();
    const uint8_t* table = backend::dacTable();
    if (shown_.size() == 64768 && std::memcmp(shown_.data(), video, 64000) == 0 &&
        std::memcmp(shown_.data() + 64000, table, 768) == 0)
      return;
    shown_.assign(video, video + 64000);
    shown_.insert(shown_.end(), table, table + 768);
    char number[16];
    std::snprintf(number, sizeof number, "-%06u.png", ++presented_);
    const std::string name = eachPrefix_ + number;
    if (!writePng(name)) {
      std::fprintf(stderr, "snap: cannot write %s\n", name.c_str());
      ++failedSnapshots_;
    }
  }

  uint32_t seed_;
  double maxMs_;
  std::string eachPrefix_;
  std::vector<uint8_t> shown_;
  unsigned presented_ = 0;
  unsigned failedSnapshots_ = 0;
  double now_ = 0;
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
};

HeadlessBackend* currentHeadless() {
  auto* b = dynamic_cast<HeadlessBackend*>(&activeBackend());
  if (!b) throw std::logic_error("pc::headless: the current backend is not headless");
  return b;
}

bool endsWith(const std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i])
      return false;
  return true;
}

std::string quoted(const std::string& token) { return quotedWord(token, '"'); }

bool parseNumber(const std::string& text, uint64_t max, uint64_t& value) {
  if (text.empty() || text.size() > 19) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > max) return false;
  value = v;
  return true;
}

// Scan codes of the US keyboard for the printable characters (unshifted and shifted).
uint8_t scanCodeOf(uint8_t ch) {
  static const char* rows[] = {
      "1!", "2@", "3#", "4$", "5%", "6^", "7&", "8*", "9(", "0)", "-_", "=+",  // 02h..0Dh
  };
  for (int i = 0; i < 12; ++i)
    if (ch == static_cast<uint8_t>(rows[i][0]) || ch == static_cast<uint8_t>(rows[i][1]))
      return static_cast<uint8_t>(0x02 + i);
  static const char top[] = "qwertyuiop[]";  // 10h..1Bh
  static const char topShift[] = "QWERTYUIOP{}";
  for (int i = 0; i < 12; ++i)
    if (ch == static_cast<uint8_t>(top[i]) || ch == static_cast<uint8_t>(topShift[i]))
      return static_cast<uint8_t>(0x10 + i);
  static const char home[] = "asdfghjkl;'`";  // 1Eh..29h
  static const char homeShift[] = "ASDFGHJKL:\"~";
  for (int i = 0; i < 12; ++i)
    if (ch == static_cast<uint8_t>(home[i]) || ch == static_cast<uint8_t>(homeShift[i]))
      return static_cast<uint8_t>(0x1E + i);
  if (ch == '\\' || ch == '|') return 0x2B;
  static const char bottom[] = "zxcvbnm,./";  // 2Ch..35h
  static const char bottomShift[] = "ZXCVBNM<>?";
  for (int i = 0; i < 10; ++i)
    if (ch == static_cast<uint8_t>(bottom[i]) || ch == static_cast<uint8_t>(bottomShift[i]))
      return static_cast<uint8_t>(0x2C + i);
  switch (ch) {
    case ' ': return 0x39;
    case 13: return 0x1C;
    case 27: return 0x01;
    case 8: return 0x0E;
    case 9: return 0x0F;
    default: return 0;
  }
}

bool equalsIgnoreCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::unique_ptr<Options> g_sessionOptions;
std::unique_ptr<HeadlessBackend> g_sessionBackend;

}  // namespace

// ---- Scripts -----------------------------------------------------------------------------

namespace {

struct NamedKey {
  const char* name;
  uint16_t word;
};
const NamedKey kNamedKeys[] = {{"Enter", 0x1C0D},     {"Esc", 0x011B},   {"Space", 0x3920},
                               {"Backspace", 0x0E08}, {"Tab", 0x0F09},   {"Up", 0x4800},
                               {"Down", 0x5000},      {"Left", 0x4B00},  {"Right", 0x4D00},
                               {"Home", 0x4700},      {"End", 0x4F00},   {"PgUp", 0x4900},
                               {"PgDn", 0x5100},      {"Ins", 0x5200},   {"Del", 0x5300},
                               {"Alt+Home", 0x9700},  {"Alt+Up", 0x9800}};

// F1..F10 are scan codes 59..68 with character 0.
constexpr uint16_t kF1Scan = 59;

// The word a character has when typed on the US keyboard.
uint16_t typedWord(uint8_t ch) { return static_cast<uint16_t>((scanCodeOf(ch) << 8) | ch); }

}  // namespace

bool keyWordOf(const std::string& name, uint16_t& word) {
  if (name.size() == 1) {
    auto ch = static_cast<uint8_t>(name[0]);
    if (ch < 33 || ch > 126) return false;
    word = typedWord(ch);
    return true;
  }
  for (const NamedKey& n : kNamedKeys)
    if (equalsIgnoreCase(name, n.name)) {
      word = n.word;
      return true;
    }
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    uint64_t n = 0;
    if (parseNumber(name.substr(1), 10, n) && n >= 1 && name[1] != '0') {
      word = static_cast<uint16_t>((kF1Scan - 1 + n) << 8);
      return true;
    }
    return false;
  }
  auto prefixed = [&name](const char* prefix, uint64_t max, uint64_t& value) {
    size_t n = std::strlen(prefix);
    return name.size() > n && equalsIgnoreCase(name.substr(0, n), prefix) &&
           parseNumber(name.substr(n), max, value);
  };
  uint64_t value = 0;
  if (prefixed("code:", 255, value)) {
    word = typedWord(static_cast<uint8_t>(value));
    return true;
  }
  if (prefixed("scan:", 255, value)) {
    word = static_cast<uint16_t>(value << 8);
    return true;
  }
  if (prefixed("word:", 0xFFFF, value)) {
    word = static_cast<uint16_t>(value);
    return true;
  }
  return false;
}

std::string keyNameOf(uint16_t word) {
  const auto ch = static_cast<uint8_t>(word & 0xFF);
  const auto scan = static_cast<uint16_t>(word >> 8);
  if (ch >= 33 && ch <= 126 && typedWord(ch) == word) return std::string(1, static_cast<char>(ch));
  for (const NamedKey& n : kNamedKeys)
    if (n.word == word) return n.name;
  if (ch == 0 && scan >= kF1Scan && scan < kF1Scan + 10)
    return "F" + std::to_string(scan - kF1Scan + 1);
  if (ch == 0) return "scan:" + std::to_string(scan);
  if (typedWord(ch) == word) return "code:" + std::to_string(ch);
  return "word:" + std::to_string(word);
}

std::string scriptLineOf(const ScriptEvent& event) {
  std::string line = std::to_string(event.timeMs);
  switch (event.kind) {
    case ScriptEvent::Key: line += " key " + keyNameOf(event.keyWord); break;
    case ScriptEvent::Mouse:
      line += " mouse " + std::to_string(event.mouseX) + " " + std::to_string(event.mouseY) + " " +
              std::to_string(event.mouseButtons);
      break;
    case ScriptEvent::Snap: line += " snap " + event.file; break;
    case ScriptEvent::Quit: line += " quit"; break;
  }
  return line;
}

bool parseScript(const std::string& text, Script& script, std::string& error) {
  std::vector<ScriptEvent> parsed;
  bool hasSeed = false;
  uint32_t seed = 0;
  uint64_t previous = 0;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(number) + ": " + what;
      return false;
    };
    std::istringstream in(line);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    if (tokens.empty() || tokens[0][0] == '#') continue;

    if (tokens[0] == "seed") {
      if (hasSeed) return fail("seed: given twice");
      if (!parsed.empty()) return fail("seed: only before the first event");
      uint64_t value = 0;
      if (tokens.size() < 2 || !parseNumber(tokens[1], 0xFFFFFFFFu, value))
        return fail("seed: needs a number 0..4294967295");
      if (tokens.size() > 2 && tokens[2][0] != '#')
        return fail("unexpected " + quoted(tokens[2]) + " after the seed");
      hasSeed = true;
      seed = static_cast<uint32_t>(value);
      continue;
    }

    ScriptEvent ev;
    const std::string& timeText = tokens[0];
    uint64_t value = 0;
    if (timeText[0] == '+') {
      if (!parseNumber(timeText.substr(1), kLatestEventMs, value))
        return fail("bad time " + quoted(timeText));
      if (value > kLatestEventMs - previous)
        return fail("time " + quoted(timeText) + " after " + std::to_string(previous) +
                    " is past the latest, " + std::to_string(kLatestEventMs));
      ev.timeMs = previous + value;
    } else {
      if (!parseNumber(timeText, kLatestEventMs, value))
        return fail("bad time " + quoted(timeText));
      if (value < previous)
        return fail("time " + quoted(timeText) + " is before the previous line's " +
                    std::to_string(previous));
      ev.timeMs = value;
    }
    if (tokens.size() < 2) return fail("no action after the time");
    const std::string& action = tokens[1];
    size_t used = 0;
    if (action == "key") {
      if (tokens.size() < 3) return fail("key: no key name");
      ev.kind = ScriptEvent::Key;
      if (!keyWordOf(tokens[2], ev.keyWord))
        return fail("key: unknown key name " + quoted(tokens[2]));
      used = 3;
    } else if (action == "mouse") {
      if (tokens.size() < 5) return fail("mouse: needs X Y BUTTONS");
      ev.kind = ScriptEvent::Mouse;
      uint64_t x = 0, y = 0, b = 0;
      if (!parseNumber(tokens[2], 639, x)) return fail("mouse: X must be 0..639");
      if (!parseNumber(tokens[3], 199, y)) return fail("mouse: Y must be 0..199");
      if (!parseNumber(tokens[4], 7, b)) return fail("mouse: BUTTONS must be 0..7");
      ev.mouseX = static_cast<uint16_t>(x);
      ev.mouseY = static_cast<uint16_t>(y);
      ev.mouseButtons = static_cast<uint16_t>(b);
      used = 5;
    } else if (action == "snap") {
      if (tokens.size() < 3) return fail("snap: no file name");
      ev.kind = ScriptEvent::Snap;
      ev.file = tokens[2];
      if (!isSnapshotName(ev.file)) return fail("snap: the file name must end in .png or .raw");
      used = 3;
    } else if (action == "quit") {
      ev.kind = ScriptEvent::Quit;
      used = 2;
    } else {
      return fail("unknown action " + quoted(action));
    }
    if (tokens.size() > used && tokens[used][0] != '#')
      return fail("unexpected " + quoted(tokens[used]) + " after the " + action + " action");
    previous = ev.timeMs;
    parsed.push_back(ev);
  }
  script.events.insert(script.events.end(), parsed.begin(), parsed.end());
  if (hasSeed) {
    script.hasSeed = true;
    script.seed = seed;
  }
  return true;
}

bool parseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
  Script script;
  if (!parseScript(text, script, error)) return false;
  events.insert(events.end(), script.events.begin(), script.events.end());
  return true;
}

// ---- Running -----------------------------------------------------------------------------

namespace {

std::string absoluteFrom(const std::string& base, const std::string& path) {
  if (path.empty() || path[0] == '/' || base.empty()) return path;
  return base + "/" + path;
}

std::string currentDirectory() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace

Result run(ProgramEntry entry, const Options& given) {
  Options options = given;
  Result result;
  std::string home;
  if (!options.directory.empty()) {
    home = currentDirectory();
    for (ScriptEvent& ev : options.script)
      if (ev.kind == ScriptEvent::Snap) ev.file = absoluteFrom(home, ev.file);
    options.snapAtExit = absoluteFrom(home, options.snapAtExit);
    options.snapEachPresentation = absoluteFrom(home, options.snapEachPresentation);
    if (::chdir(options.directory.c_str()) != 0) {
      result.exitCode = 125;
      result.message =
          "cannot enter the directory " + options.directory + ": " + std::strerror(errno);
      std::fprintf(stderr, "%s\n", result.message.c_str());
      return result;
    }
  }
  HeadlessBackend backend(options);
  backend::install(backend);
  machine().heapLimit = options.heapLimit;
  try {
    result.exitCode = entry();
  } catch (const ProgramEnd& end) {
    result.exitCode = end.code;
    result.message = end.what();
  } catch (const std::bad_alloc&) {
    result.exitCode = 203;
    result.message = "Runtime error 203 at the host's allocator";
    std::fprintf(stderr, "%s\n", result.message.c_str());
  } catch (const std::exception& e) {
    result.exitCode = 125;
    result.message = std::string("internal error: ") + e.what();
    std::fprintf(stderr, "%s\n", result.message.c_str());
  }
  result.endMs = backend.nowMs();
  result.failedSnapshots = backend.failedSnapshots();
  if (!options.snapAtExit.empty() && !writeSnapshot(options.snapAtExit)) {
    std::fprintf(stderr, "snap: cannot write %s\n", options.snapAtExit.c_str());
    ++result.failedSnapshots;
  }
  backend::uninstall();
  if (!home.empty() && ::chdir(home.c_str()) != 0)
    std::fprintf(stderr, "cannot return to the directory %s\n", home.c_str());
  return result;
}

Session::Session(const Options& options) {
  if (g_sessionBackend) throw std::logic_error("pc::headless::Session: sessions do not nest");
  g_sessionBackend = std::make_unique<HeadlessBackend>(options);
  backend::install(*g_sessionBackend);
  machine().heapLimit = options.heapLimit;
}

Session::~Session() {
  backend::uninstall();
  g_sessionBackend.reset();
}

int exitCodeOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const ProgramEnd& end) {
    return end.code;
  }
  return -1;
}

void typeKey(uint16_t keyWord) { backend::pushKey(keyWord); }
void setMouse(uint16_t x, uint16_t y, uint16_t buttons) { backend::setMouseState(x, y, buttons); }
void addEvents(const std::vector<ScriptEvent>& events) { currentHeadless()->addEvents(events); }
const uint8_t* dac() { return backend::dacTable(); }
double nowMs() { return activeBackend().nowMs(); }
uint8_t currentMode() { return backend::mode(); }

// ---- Snapshots ---------------------------------------------------------------------------

bool isSnapshotName(const std::string& path) {
  return endsWith(path, ".png") || endsWith(path, ".raw");
}

bool writeSnapshot(const std::string& path) {
  if (endsWith(path, ".raw")) return writeRaw(path);
  return writePng(path);
}

namespace {

// Opens a snapshot file for writing. Without O_NONBLOCK a pipe that nobody reads
// would block the open for ever; it fails instead (a pipe with a reader, a
// terminal or /dev/null still take the snapshot).
FILE* openSnapshot(const std::string& path) {
  int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) return nullptr;
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  FILE* f = ::fdopen(fd, "wb");
  if (!f) ::close(fd);
  return f;
}

}  // namespace

#ifdef WORM_WITHOUT_PNG
// The browser build has no PNG encoder: its snapshots are .raw.
bool writePng(const std::string& path) {
  std::fprintf(stderr, "snap: %s: this build writes .raw snapshots only\n", path.c_str());
  return false;
}
#else
bool writePng(const std::string& path) {
  std::vector<uint8_t> rgb(320 * 200 * 3);
  backend::renderRgb(rgb.data());
  FILE* f = openSnapshot(path);
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(f);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, 320, 200, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < 200; ++y) png_write_row(png, rgb.data() + y * 320 * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}
#endif

bool writeRaw(const std::string& path) {
  FILE* f = openSnapshot(path);
  if (!f) return false;
  bool ok = std::fwrite(backend::displayBytes(), 1, 64000, f) == 64000 &&
            std::fwrite(backend::dacTable(), 1, 768, f) == 768;
  return (std::fclose(f) == 0) && ok;
}

}  // namespace pc::headless

namespace pc {

std::unique_ptr<backend::Backend> makeFallbackBackend() {
  return std::make_unique<headless::HeadlessBackend>(headless::Options{});
}

}  // namespace pc
