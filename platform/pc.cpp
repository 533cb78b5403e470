// The common layer of the stand-in PC: everything of pc.h that does not depend on
// the backend, modelled on the backend's clock (see backend.h).
#include "platform/pc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <set>

#include "platform/backend.h"
#include "platform/filefaults.h"
#include "platform/filesizesignal.h"
#include "platform/machine.h"

namespace pc {

namespace {

using backend::Backend;

// The VGA's default colour table as mode 13h loads it.
std::array<uint8_t, 768> makeDefaultPalette() {
  std::array<uint8_t, 768> p{};
  auto set = [&p](int i, int r, int g, int b) {
    p[3 * i] = static_cast<uint8_t>(r);
    p[3 * i + 1] = static_cast<uint8_t>(g);
    p[3 * i + 2] = static_cast<uint8_t>(b);
  };
  // 16 EGA colours.
  static const uint8_t ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                     {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                     {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                     {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) set(i, ega[i][0], ega[i][1], ega[i][2]);
  // 16 greys.
  static const uint8_t grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) set(16 + i, grey[i], grey[i], grey[i]);
  // 24 hues x (high, medium, low intensity) x (high, medium, low saturation).
  static const uint8_t levels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  // The hue walk from blue through magenta, red, yellow, green, cyan, as level indexes.
  static const uint8_t walk[24][3] = {
      {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
      {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
      {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
  for (int g = 0; g < 9; ++g)
    for (int h = 0; h < 24; ++h)
      set(32 + 24 * g + h, levels[g][walk[h][0]], levels[g][walk[h][1]], levels[g][walk[h][2]]);
  // 248..255 stay black.
  return p;
}

// A function-local static, so machines made during static initialisation get it too.
const std::array<uint8_t, 768>& defaultTable() {
  static const std::array<uint8_t, 768> table = makeDefaultPalette();
  return table;
}

alignas(64) uint8_t g_displayMemory[65536];

Machine* g_machine = nullptr;
Backend* g_backend = nullptr;

// A headless machine for platform calls made outside any run or Session, so a
// stray call never dereferences nothing.
std::unique_ptr<Machine> g_fallbackMachine;
std::unique_ptr<Backend> g_fallbackBackend;

}  // namespace

uint8_t* displayMemory() { return g_displayMemory; }

Machine& machine() {
  if (!g_machine) {
    if (!g_fallbackMachine) {
      g_fallbackBackend = makeFallbackBackend();
      g_fallbackMachine = std::make_unique<Machine>();
      resetMachine(*g_fallbackMachine);
    }
    return *g_fallbackMachine;
  }
  return *g_machine;
}

Backend& activeBackend() {
  if (!g_backend) {
    machine();
    return *g_fallbackBackend;
  }
  return *g_backend;
}

void resetMachine(Machine& m) {
  std::memset(m.video, 0, 65536);
  m.dac = defaultTable();
  m.dacWriteIndex = 0;
  m.dacReadIndex = 0;
  m.dacComponent = 0;
  m.dacReading = false;
  m.dacVersion = 0;
  m.mode = kModeText;
  m.keys.clear();
  m.pendingScan = -1;
  m.mouseX = 320;
  m.mouseY = 100;
  m.mouseButtons = 0;
  m.mouseHSens = m.mouseVSens = m.mouseThreshold = 50;
  m.lastMouseX = 320;
  m.lastMouseY = 100;
  m.lastMouseButtons = 0;
  m.emptyKeyPolls = 0;
  m.emptyMousePolls = 0;
  m.retracePhaseValid = false;
  m.heapLimit = 0;
  m.heapUsed = 0;
}

void releaseMachine(Machine& m) {
  for (auto& [block, size] : m.heapBlocks) {
    (void)size;
    delete[] block;
  }
  m.heapBlocks.clear();
  m.heapUsed = 0;
  for (const std::string& temp : m.tempFiles) ::unlink(temp.c_str());
  m.tempFiles.clear();
}

const std::array<uint8_t, 768>& defaultPalette() { return defaultTable(); }

// Every advance of time ends a run of empty polls and makes the next 3DAh read fresh.
void noteTimeAdvance() {
  Machine& m = machine();
  m.emptyKeyPolls = 0;
  m.emptyMousePolls = 0;
  m.retracePhaseValid = false;
  m.delayChained = false;
}

void sleepUntilMs(double deadline) {
  activeBackend().sleepUntil(deadline);
  noteTimeAdvance();
}

void pump() {
  Backend& b = activeBackend();
  b.pumpEvents();
  if (b.endRequested()) throw ProgramEnd(0, "");
}

// An input poll: events in, no presentation (backend.h).
void pumpInput() {
  Backend& b = activeBackend();
  b.pumpInput();
  if (b.endRequested()) throw ProgramEnd(0, "");
}

namespace {

void emptyPoll(int& counter) {
  if (++counter >= 2) {
    activeBackend().idle();
    noteTimeAdvance();
  }
}

}  // namespace

// ---- backend.h ---------------------------------------------------------------------------

namespace backend {

void install(Backend& b) {
  if (g_machine) throw std::logic_error("pc::backend::install: a machine is already installed");
  g_machine = new Machine();
  resetMachine(*g_machine);
  g_backend = &b;
}

void uninstall() {
  if (!g_machine) return;
  releaseMachine(*g_machine);
  delete g_machine;
  g_machine = nullptr;
  g_backend = nullptr;
}

Backend* current() { return g_backend; }

Outcome runOn(Backend& b, ProgramEntry entry) { return runOn(b, entry, {}); }

Outcome runOn(Backend& b, ProgramEntry entry, const std::function<void()>& atEnd) {
  install(b);
  Outcome outcome;
  try {
    outcome.exitCode = entry();
  } catch (const ProgramEnd& end) {
    outcome.exitCode = end.code;
    outcome.message = end.what();
  } catch (const std::bad_alloc&) {
    // The host ran out of memory outside heapAllocate: the same report and end.
    outcome.exitCode = 203;
    outcome.message = "Runtime error 203 at the host's allocator";
    std::fprintf(stderr, "%s\n", outcome.message.c_str());
    std::fflush(stderr);
  } catch (...) {
    uninstall();
    throw;
  }
  try {
    if (atEnd) atEnd();
  } catch (...) {
    uninstall();
    throw;
  }
  uninstall();
  return outcome;
}

const uint8_t* displayBytes() { return machine().video; }
const uint8_t* dacTable() { return machine().dac.data(); }
uint8_t mode() { return machine().mode; }
uint64_t dacVersion() { return machine().dacVersion; }

void renderRgb(uint8_t* out) {
  const Machine& m = machine();
  uint8_t scaled[768];
  for (int i = 0; i < 768; ++i) {
    uint8_t c = m.dac[i] & 0x3F;
    scaled[i] = static_cast<uint8_t>((c << 2) | (c >> 4));
  }
  for (int i = 0; i < 64000; ++i) {
    const uint8_t* rgb = scaled + 3 * m.video[i];
    out[3 * i] = rgb[0];
    out[3 * i + 1] = rgb[1];
    out[3 * i + 2] = rgb[2];
  }
}

bool pushKey(uint16_t keyWord) {
  Machine& m = machine();
  if (m.keys.size() >= kKeyBufferSize) return false;
  m.keys.push_back(keyWord);
  return true;
}

void setMouseState(uint16_t x, uint16_t y, uint16_t buttons) {
  Machine& m = machine();
  m.mouseX = x > 639 ? 639 : x;
  m.mouseY = y > 199 ? 199 : y;
  m.mouseButtons = buttons & 7;
}

void mouseState(uint16_t& x, uint16_t& y, uint16_t& buttons) {
  const Machine& m = machine();
  x = m.mouseX;
  y = m.mouseY;
  buttons = m.mouseButtons;
}

void mouseSensitivity(uint16_t& horizontal, uint16_t& vertical, uint16_t& threshold) {
  const Machine& m = machine();
  horizontal = m.mouseHSens;
  vertical = m.mouseVSens;
  threshold = m.mouseThreshold;
}

}  // namespace backend

// ---- Video BIOS and display memory ---------------------------------------------------------

void biosSetMode(uint8_t newMode) {
  Machine& m = machine();
  m.mode = newMode;
  if (newMode == kModeGraphics) {
    std::memset(m.video, 0, 65536);
    m.dac = defaultTable();
    m.dacWriteIndex = m.dacReadIndex = 0;
    m.dacComponent = 0;
    m.dacReading = false;
  }
  ++m.dacVersion;
  activeBackend().modeChanged(newMode);
}

uint8_t* videoMemory() { return g_displayMemory; }

// ---- I/O ports -------------------------------------------------------------------------

namespace {

struct RetracePhase {
  int64_t frame;
  bool inRetrace;
};

RetracePhase phaseAt(double t) {
  if (t < 0) t = 0;
  double frame = std::floor(t / backend::kFrameMs);
  double into = t - frame * backend::kFrameMs;
  return {static_cast<int64_t>(frame), into < backend::kRetraceMs};
}

double nextEdgeAfter(const RetracePhase& p) {
  double start = static_cast<double>(p.frame) * backend::kFrameMs;
  return p.inRetrace ? start + backend::kRetraceMs : start + backend::kFrameMs;
}

uint8_t readInputStatus() {
  pump();
  Machine& m = machine();
  Backend& b = activeBackend();
  RetracePhase now = phaseAt(b.nowMs());
  bool samePhase =
      m.retracePhaseValid && m.retraceFrame == now.frame && m.retraceIn == now.inRetrace;
  if (samePhase && m.retraceReads >= 2) {
    // The two reads before this one saw the same phase: the program is polling
    // the bit in a loop, so this read sleeps until the bit's next edge. (Waiting
    // for the third look, not the second, lets a loop entered right after a
    // single look or after another loop still see the bit as it is first.)
    double edge = nextEdgeAfter(now);
    // The edge is computed from the frame number; make sure the clock really gets
    // past it despite rounding.
    for (int guard = 0; guard < 4; ++guard) {
      sleepUntilMs(edge);
      RetracePhase after = phaseAt(b.nowMs());
      if (after.frame != now.frame || after.inRetrace != now.inRetrace) break;
      edge = std::nextafter(edge, edge + 1.0);
    }
    RetracePhase woke = phaseAt(b.nowMs());
    // Slept to the start of a retrace but woke a little late (a wall clock): the
    // read still sees the retrace it waited for, so the loop does not miss it.
    if (!now.inRetrace && woke.frame == now.frame + 1 && !woke.inRetrace) woke.inRetrace = true;
    now = woke;
    samePhase = false;
  }
  Machine& after = machine();
  if (samePhase) {
    ++after.retraceReads;
  } else {
    after.retracePhaseValid = true;
    after.retraceFrame = now.frame;
    after.retraceIn = now.inRetrace;
    after.retraceReads = 1;
  }
  // Bit 0 (display disabled) is set during the retrace too, as on the VGA.
  return now.inRetrace ? static_cast<uint8_t>(kRetraceBit | 0x01) : 0x00;
}

}  // namespace

void outPort(uint16_t port, uint8_t value) {
  Machine& m = machine();
  switch (port) {
    case kPortDacWriteIndex:
      m.dacWriteIndex = value;
      m.dacComponent = 0;
      m.dacReading = false;
      break;
    case kPortDacReadIndex:
      m.dacReadIndex = value;
      m.dacComponent = 0;
      m.dacReading = true;
      break;
    case kPortDacData:
      m.dac[3 * m.dacWriteIndex + m.dacComponent] = value & 0x3F;
      ++m.dacVersion;
      if (++m.dacComponent == 3) {
        m.dacComponent = 0;
        ++m.dacWriteIndex;  // uint8_t: wraps from 255 to 0
      }
      break;
    default: break;  // other ports: ignored
  }
}

uint8_t inPort(uint16_t port) {
  Machine& m = machine();
  switch (port) {
    case kPortDacData: {
      uint8_t v = m.dac[3 * m.dacReadIndex + m.dacComponent];
      if (++m.dacComponent == 3) {
        m.dacComponent = 0;
        ++m.dacReadIndex;
      }
      return v;
    }
    case kPortDacReadIndex: return m.dacReading ? 0x03 : 0x00;  // the DAC state register
    case kPortDacWriteIndex: return m.dacWriteIndex;
    case kPortInputStatus1: return readInputStatus();
    default: return 0xFF;
  }
}

// ---- BIOS keyboard ---------------------------------------------------------------------

bool biosKeyWaiting() {
  pumpInput();
  Machine& m = machine();
  if (!m.keys.empty()) {
    m.emptyKeyPolls = 0;
    return true;
  }
  emptyPoll(m.emptyKeyPolls);
  return false;
}

uint16_t biosReadKey() {
  for (;;) {
    pumpInput();
    Machine& m = machine();
    if (!m.keys.empty()) {
      uint16_t word = m.keys.front();
      m.keys.pop_front();
      m.emptyKeyPolls = 0;
      return word;
    }
    // Waiting for a keystroke is idling by definition.
    activeBackend().idle();
    noteTimeAdvance();
  }
}

void biosFlushKeyboard() { machine().keys.clear(); }

bool keyPressed() {
  Machine& m = machine();
  if (m.pendingScan >= 0) {
    pumpInput();
    m.emptyKeyPolls = 0;
    return true;
  }
  return biosKeyWaiting();
}

uint8_t readKey() {
  Machine& m = machine();
  if (m.pendingScan >= 0) {
    uint8_t scan = static_cast<uint8_t>(m.pendingScan);
    m.pendingScan = -1;
    return scan;
  }
  uint16_t word = biosReadKey();
  uint8_t ch = static_cast<uint8_t>(word & 0xFF);
  if (ch == 0) machine().pendingScan = word >> 8;
  return ch;
}

// ---- Mouse driver ------------------------------------------------------------------------

uint16_t mouseReset() {
  pumpInput();
  Machine& m = machine();
  // The position and buttons are the host's (pointer or script) and stay.
  m.mouseHSens = m.mouseVSens = m.mouseThreshold = 50;
  return 0xFFFF;
}

void mouseSetSensitivity(uint16_t horizontal, uint16_t vertical, uint16_t doubleSpeedThreshold) {
  Machine& m = machine();
  m.mouseHSens = horizontal;
  m.mouseVSens = vertical;
  m.mouseThreshold = doubleSpeedThreshold;
}

void mouseGetState(uint16_t& buttons, uint16_t& x, uint16_t& y) {
  pumpInput();
  Machine& m = machine();
  buttons = m.mouseButtons;
  x = m.mouseX;
  y = m.mouseY;
  bool changed = x != m.lastMouseX || y != m.lastMouseY || buttons != m.lastMouseButtons;
  m.lastMouseX = x;
  m.lastMouseY = y;
  m.lastMouseButtons = buttons;
  if (changed)
    m.emptyMousePolls = 0;
  else
    emptyPoll(m.emptyMousePolls);
}

// ---- Time --------------------------------------------------------------------------------

void delayMs(uint16_t ms) {
  Backend& b = activeBackend();
  Machine& m = machine();
  double now = b.nowMs();
  // A delay that follows the previous one after only a little work (less than
  // its own length, and no other wait between) counts from where that one ended:
  // a tick of the play loop lasts its 96 ms, not 96 ms plus the tick's drawing.
  double start = now;
  if (m.delayChained && now >= m.lastDelayDeadline && now - m.lastDelayDeadline < ms)
    start = m.lastDelayDeadline;
  double deadline = start + ms;
  pump();
  // A delay with nothing left to wait for (Delay(0), or a tick whose work took
  // longer than the tick) lets no time pass: polls on either side of it still
  // count as idle-polling, so a loop of polls and Delay(0) idles instead of spinning.
  if (deadline > b.nowMs()) sleepUntilMs(deadline);
  m.lastDelayDeadline = deadline;
  m.delayChained = true;
}

uint32_t clockSeed() { return activeBackend().clockSeed(); }

double elapsedMs() { return activeBackend().nowMs(); }

// ---- Heap --------------------------------------------------------------------------------

uint8_t* heapAllocate(uint32_t size) {
  Machine& m = machine();
  // No DOS program gets a block near this big; refusing it keeps a bad size from
  // taking the host's memory.
  constexpr uint32_t kLargestBlock = 16u << 20;
  if (size > kLargestBlock)
    runtimeError(203, "heap allocation of " + std::to_string(size) + " bytes");
  if (m.heapLimit != 0 && (size > m.heapLimit || m.heapUsed > m.heapLimit - size))
    runtimeError(203, "heap allocation of " + std::to_string(size) + " bytes");
  uint8_t* block = new (std::nothrow) uint8_t[size == 0 ? 1 : size]();
  if (!block) runtimeError(203, "heap allocation of " + std::to_string(size) + " bytes");
  m.heapBlocks[block] = size;
  m.heapUsed += size;
  return block;
}

void heapFree(uint8_t* block) {
  if (!block) return;
  Machine& m = machine();
  auto it = m.heapBlocks.find(block);
  if (it == m.heapBlocks.end()) return;  // not ours (or already freed): ignore
  m.heapUsed -= it->second;
  m.heapBlocks.erase(it);
  delete[] block;
}

// ---- DOS files ---------------------------------------------------------------------------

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

// ---- The run-time error report -------------------------------------------------------------

void runtimeError(uint16_t code, const std::string& place) {
  std::string message = "Runtime error " + std::to_string(code) + " at " + place;
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  throw ProgramEnd(code, message);
}

std::string quotedWord(std::string_view word, char quote) {
  constexpr size_t kLongest = 40;
  std::string out(1, quote);
  for (size_t i = 0; i < word.size() && i < kLongest; ++i) {
    const auto c = static_cast<unsigned char>(word[i]);
    out += c < 0x20 || c == 0x7F ? '?' : word[i];
  }
  out += quote;
  if (word.size() > kLongest) out += "... (" + std::to_string(word.size()) + " characters)";
  return out;
}

}  // namespace pc
