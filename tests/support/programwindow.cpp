// Programs in real windows: the child process, pictures read back, the fixture.
#include "tests/support/programwindow.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "tests/support/xwindow.h"

namespace testsupport {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A file that cannot be opened gives an empty string, which cpuSeconds turns into 0.
std::string readText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<uint8_t> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes only the regular files directly in from; subdirectories are passed over. A file already
// present in to makes copy_file throw.
void copyFiles(const fs::path& from, const fs::path& to, const std::vector<std::string>& except) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    const std::string name = entry.path().filename().string();
    bool left = false;
    for (const std::string& e : except) left = left || e == name;
    if (entry.is_regular_file() && !left) fs::copy_file(entry.path(), to / name);
  }
}

Program::Program(const std::string& path, const std::vector<std::string>& args, const fs::path& dir,
                 const fs::path& errPath, const std::vector<std::string>& environment) {
  // Everything the child needs is made before the fork.
  std::vector<std::string> words{path};
  words.insert(words.end(), args.begin(), args.end());
  // argv points into the strings of words, so words must not change once this list is filled.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // A copy, since putenv takes a writable string and keeps the pointer itself instead of copying
  // the text.
  std::vector<std::string> env = environment;
  pid_ = ::fork();
  if (pid_ == 0) {
    // The child leaves by _exit, so it neither runs the test program's exit handlers nor flushes
    // its copied stdio buffers. Code 126 means the directory could not be entered, 127 that the
    // program could not be run.
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(126);
    // Opened after the chdir, so a relative errPath lies under dir. Standard output and standard
    // error share the file.
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) {
      ::dup2(err, 1);
      ::dup2(err, 2);
    }
    for (std::string& e : env) ::putenv(e.data());
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
}

Program::~Program() {
  // A known exit code means the child was already reaped and its pid may belong to another
  // process, so no signal is sent. The test for a positive pid also matters after a failed fork:
  // kill with -1 would reach every process the user may signal.
  if (pid_ > 0 && !exitCode_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

// Polls every 10 ms until the child ends or the time is up; an empty result means it still runs.
// The child is asked before the clock, so a timeout of 0 still checks once. The code is kept,
// because a child can be reaped only once.
std::optional<int> Program::waitExit(int timeoutMs) {
  if (pid_ <= 0) return exitCode_;
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!exitCode_) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // Death by a signal is reported as shells do: SIGKILL (9) gives 137.
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (Clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return exitCode_;
}

double cpuSeconds(pid_t pid) {
  const std::string stat = readText("/proc/" + std::to_string(pid) + "/stat");
  // The program name stands in parentheses and may itself hold spaces or parentheses, so counting
  // starts after the last one. Skipping ") " lands on the state, which is field 3.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  // Fields 14 and 15 (utime, stime), counted from the state after the name.
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  // Both times are in clock ticks: with 100 ticks a second, 150 + 50 ticks give 2.0 seconds.
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

namespace {

// X errors (a window gone or off screen while it is read) make a grab fail, and
// the caller try again, rather than end the test program.
int g_xErrors = 0;
int countXError(Display*, XErrorEvent*) {
  ++g_xErrors;
  return 0;
}

}  // namespace

// Reads every step-th pixel of every step-th row, while width and height stay those of the whole
// window. The result is empty when the window is gone, unmapped or cannot be read. Errors are
// survived only once SetUp has installed countXError.
std::optional<Picture> grab(Display* d, Window w, int step) {
  XWindowAttributes attrs{};
  const int errorsBefore = g_xErrors;
  if (XGetWindowAttributes(d, w, &attrs) == 0 || attrs.map_state != IsViewable ||
      attrs.width <= 0 || attrs.height <= 0)
    return std::nullopt;
  XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(attrs.width),
                            static_cast<unsigned>(attrs.height), AllPlanes, ZPixmap);
  // X errors arrive asynchronously; the sync brings in those of the requests above before the
  // counter is compared.
  XSync(d, False);
  if (image == nullptr || g_xErrors != errorsBefore) {
    if (image != nullptr) XDestroyImage(image);
    return std::nullopt;
  }
  Picture p;
  p.width = attrs.width;
  p.height = attrs.height;
  p.step = step;
  for (int y = 0; y < attrs.height; y += step)
    for (int x = 0; x < attrs.width; x += step)
      p.pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
  XDestroyImage(image);
  return p;
}

// Pictures with different pixel counts, or empty ones, count as wholly different, so a window that
// was just resized does not pass as still.
double differingShare(const Picture& a, const Picture& b) {
  if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 1.0;
  size_t n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
  return static_cast<double>(n) / static_cast<double>(a.pixels.size());
}

double litShare(const Picture& a) {
  size_t n = 0;
  for (uint32_t p : a.pixels) n += p != 0;
  return a.pixels.empty() ? 0.0 : static_cast<double>(n) / static_cast<double>(a.pixels.size());
}

// Finds the largest centred 4:3 area and reads the window at the middle of each of the 320 x 200
// pixels. A window of 1000 x 600 gives w = 800 and x0 = 100, so column 0 is read at 100 + 800 /
// 640 = 101 and column 319 at 898.
std::vector<uint32_t> screenOf(const Picture& window) {
  int w = window.width, h = window.height;
  if (w * 3 > h * 4)
    w = h * 4 / 3;
  else
    h = w * 3 / 4;
  const int x0 = (window.width - w) / 2, y0 = (window.height - h) / 2;
  std::vector<uint32_t> screen;
  screen.reserve(64000);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      screen.push_back(window.at(x0 + (2 * x + 1) * w / 640, y0 + (2 * y + 1) * h / 400));
  return screen;
}

// Compares the arrangement of a screen with a snapshot without knowing the palette: each index is
// taken to mean the colour it shows most often, and the result is the share of pixels that fit. If
// an index covers 100 pixels, 90 of them red, those 90 agree and 10 do not.
double likeness(const std::vector<uint32_t>& screen, const std::vector<uint8_t>& indices) {
  if (screen.size() != 64000 || indices.size() < 64000) return 0;
  // The colour most pixels of each index show.
  std::array<std::unordered_map<uint32_t, int>, 256> coloursOf;
  std::unordered_map<uint32_t, int> shown;
  for (size_t i = 0; i < 64000; ++i) {
    ++coloursOf[indices[i]][screen[i]];
    ++shown[screen[i]];
  }
  // A picture of a few colours (all black, say) would fit any screen.
  if (shown.size() < 16) return 0;
  std::array<uint32_t, 256> colourOf{};
  for (size_t k = 0; k < 256; ++k) {
    int most = -1;
    for (const auto& [colour, n] : coloursOf[k])
      if (n > most) {
        // On a tie the first colour met wins; the share is the same either way, as equally many
        // pixels agree.
        most = n;
        colourOf[k] = colour;
      }
  }
  size_t agree = 0;
  for (size_t i = 0; i < 64000; ++i) agree += colourOf[indices[i]] == screen[i];
  return static_cast<double>(agree) / 64000.0;
}

std::vector<uint8_t> goldenScreen(const std::string& name) {
  std::vector<uint8_t> bytes = readBytes(fs::path(WORM_GOLDEN_DIR) / (name + ".raw"));
  // A snapshot holds the colour table after its 64000 pixels; only the pixels are compared. A
  // missing file gives an empty vector, which likeness scores as 0.
  if (bytes.size() > 64000) bytes.resize(64000);
  return bytes;
}

void ProgramWindowTest::SetUp() {
  display_ = XOpenDisplay(nullptr);
  ASSERT_NE(display_, nullptr) << "the test program's X server " << std::getenv("DISPLAY")
                               << " does not answer";
  XSetErrorHandler(countXError);
  char pattern[] = "/tmp/program_window.XXXXXX";
  // mkdtemp writes the final name into pattern, so dir_ is taken from it only afterwards.
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  dir_ = pattern;
  errPath_ = dir_ / "program.err";
}

// Also runs when SetUp failed half-way, hence the tests on each member. The output is printed
// before its directory is removed, and the program is ended first so that it no longer writes
// there.
void ProgramWindowTest::TearDown() {
  if (HasFailure() && !errPath_.empty())
    std::fprintf(stderr, "the program's output:\n%s\n", readText(errPath_).c_str());
  program_.reset();
  if (display_ != nullptr) XCloseDisplay(display_);
  if (!dir_.empty()) fs::remove_all(dir_);
}

void ProgramWindowTest::start(const std::string& path, const std::string& title,
                              const std::vector<std::string>& args, const fs::path& dir) {
  program_ = std::make_unique<Program>(path, args, dir, errPath_);
  ASSERT_TRUE(waitFor(
      [&] {
        // An early end of the program also stops the wait, instead of using up the ten seconds;
        // the assertions below tell the two cases apart.
        window_ = findWindowByName(display_, DefaultRootWindow(display_), title);
        return window_ != 0 || !program_->running();
      },
      10000))
      << "no window titled " << title;
  ASSERT_TRUE(program_->running()) << title << " ended early: " << readText(errPath_);
  ASSERT_NE(window_, 0u);
  // Shown: its picture can be read.
  ASSERT_TRUE(picture().has_value()) << "the window of " << title << " is not shown";
  // Keys from xdotool go to the window with the focus. X refuses the focus to a window that is not
  // viewable, so this follows the successful grab.
  XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
  XSync(display_, False);
  // moveTo relies on the sizes taken here, so they hold only while the window keeps its size.
  measure();
}

std::optional<Picture> ProgramWindowTest::picture(int step) {
  std::optional<Picture> p;
  waitFor([&] { return (p = grab(display_, window_, step)).has_value(); }, 5000);
  return p;
}

std::optional<Picture> ProgramWindowTest::waitForPicture(
    const std::function<bool(const Picture&)>& condition, int timeoutMs) {
  std::optional<Picture> p;
  const bool seen = waitFor(
      [&] {
        if (!program_->running()) return true;
        p = grab(display_, window_);
        return p && condition(*p);
      },
      timeoutMs);
  // The condition is asked again about the picture that is returned, so it must give the same
  // answer twice for one picture.
  if (!seen || !program_->running() || !p || !condition(*p)) return std::nullopt;
  return p;
}

// Waits for a lit picture that stays the same for holdMs and, if unlike is given, differs enough
// from it. Each grab is compared with the one before, not with the first, so a slow drift below
// stillShare still counts as still. The result is empty on timeout or when the program ends.
std::optional<Picture> ProgramWindowTest::settled(int holdMs, int timeoutMs, const Picture* unlike,
                                                  double stillShare, double unlikeShare) {
  std::optional<Picture> last;
  auto stillSince = Clock::now();
  std::optional<Picture> result;
  waitFor(
      [&] {
        if (!program_->running()) return true;
        std::optional<Picture> next = grab(display_, window_);
        const bool holds = next && last && differingShare(*last, *next) <= stillShare &&
                           litShare(*next) > 0.05 &&
                           (unlike == nullptr || differingShare(*unlike, *next) > unlikeShare);
        // The first grab, a failed one and the one after a failure have nothing to compare with,
        // so they restart the hold time too.
        if (!holds) stillSince = Clock::now();
        last = next;
        if (holds && Clock::now() - stillSince >= std::chrono::milliseconds(holdMs)) {
          result = next;
          return true;
        }
        return false;
      },
      timeoutMs);
  return result;
}

std::optional<Picture> ProgramWindowTest::waitForScreen(const std::string& golden, int timeoutMs) {
  const std::vector<uint8_t> indices = goldenScreen(golden);
  EXPECT_EQ(indices.size(), 64000u) << "no golden snapshot " << golden;
  double best = 0;
  std::optional<Picture> p = waitForPicture(
      [&](const Picture& shown) {
        // The best score is kept for the failure message. It never falls, so the second call
        // waitForPicture makes on the same picture also succeeds.
        best = std::max(best, likeness(screenOf(shown), indices));
        return best > 0.9;
      },
      timeoutMs);
  EXPECT_TRUE(p.has_value()) << "the window never showed " << golden << " (at best " << best * 100
                             << " % alike)";
  return p;
}

void ProgramWindowTest::key(const std::string& name) {
  ASSERT_EQ(xdotool("key " + name), 0) << "xdotool key " << name;
}

// Takes game coordinates (320 x 200) and aims at the middle of that pixel in the window: with a
// picture 960 wide, x = 10 gives 21 * 960 / 640 = 31, inside its columns 30 to 32.
void ProgramWindowTest::moveTo(int x, int y) {
  pointerX_ = x;
  pointerY_ = y;
  const int wx = picX_ + (2 * x + 1) * picW_ / 640;
  const int wy = picY_ + (2 * y + 1) * picH_ / 400;
  ASSERT_EQ(xdotool("mousemove --window " + std::to_string(window_) + " " + std::to_string(wx) +
                    " " + std::to_string(wy)),
            0);
}

void ProgramWindowTest::click(int x, int y, int button) {
  moveTo(x, y);
  ASSERT_EQ(xdotool("click " + std::to_string(button)), 0);
}

void ProgramWindowTest::clickAndSee(int x, int y, int button, const std::function<bool()>& seen) {
  SCOPED_TRACE("the click at " + std::to_string(x) + "," + std::to_string(y));
  std::optional<Picture> before = picture();
  ASSERT_TRUE(before);
  // Skipped when the pointer is already there, as no change would then come to wait for.
  if (x != pointerX_ || y != pointerY_) {
    moveTo(x, y);
    ASSERT_TRUE(
        waitForPicture([&](const Picture& p) { return differingShare(p, *before) > 0; }, 5000))
        << "the pointer was not drawn at its new place";
  }
  // Two grabs must match exactly here, so that the pointer's own drawing is not taken for the
  // effect of the click.
  before = settled(50, 5000, nullptr, 0.0);
  ASSERT_TRUE(before) << "the picture did not hold still";
  ASSERT_EQ(xdotool("click " + std::to_string(button)), 0);
  if (seen) {
    // The wait also ends with the program; seen is then asked once more, so an effect that
    // outlives the program still counts.
    ASSERT_TRUE(waitFor([&] { return seen() || !program_->running(); }, 10000) && seen())
        << "the click had no effect";
  } else {
    ASSERT_TRUE(waitForPicture([&](const Picture& p) { return differingShare(p, *before) > 0; }))
        << "the click changed nothing on the screen";
  }
}

// Must fit the picture just as screenOf does, or clicks would land beside the pixels that are
// compared. At exactly 4:3, such as 640 x 480, the second branch leaves the height at 480.
void ProgramWindowTest::measure() {
  XWindowAttributes a{};
  ASSERT_NE(XGetWindowAttributes(display_, window_, &a), 0);
  width_ = a.width;
  height_ = a.height;
  picW_ = width_;
  picH_ = height_;
  if (width_ * 3 > height_ * 4)
    picW_ = height_ * 4 / 3;
  else
    picH_ = width_ * 3 / 4;
  picX_ = (width_ - picW_) / 2;
  picY_ = (height_ - picH_) / 2;
}

}  // namespace testsupport
