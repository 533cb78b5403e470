// The window backend in a real X server (the test program's own): window_probe is
// started as a child, looked at with XGetImage, closed with WM_DELETE_WINDOW like a
// window manager would, and typed into with xdotool (XTEST).
// gtest first: Xlib defines macros (None, Bool, Status) that clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/programwindow.h"
#include "tests/support/xwindow.h"
#include "tests/window/probe_pattern.h"

namespace {

using testsupport::sendClose;
using testsupport::waitFor;

using Clock = std::chrono::steady_clock;

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// The probe's picture through its colour table: 6-bit components widened.
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kOlive{85, 170, 40};  // 21, 42, 10
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

using testsupport::Program;

// Starts the probe with arguments; its output goes to errPath. display overrides DISPLAY.
std::unique_ptr<Program> startProbe(const std::vector<std::string>& args,
                                    const std::string& errPath, const char* display = nullptr) {
  std::vector<std::string> environment;
  if (display != nullptr) environment.push_back(std::string("DISPLAY=") + display);
  return std::make_unique<Program>(WINDOW_PROBE_PATH, args, "", errPath, environment);
}

// A picture of a window's contents.
struct Shot {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

int maskShift(unsigned long mask) {
  int s = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// X errors (a window part off screen while it moves, one already gone) make a
// grab fail and the caller try again, rather than end the test program.
int g_xErrors = 0;
int countXError(Display*, XErrorEvent*) {
  ++g_xErrors;
  return 0;
}

std::optional<Shot> grab(Display* d, Window w) {
  XWindowAttributes attrs{};
  const int errorsBefore = g_xErrors;
  if (XGetWindowAttributes(d, w, &attrs) == 0) return std::nullopt;
  XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(attrs.width),
                            static_cast<unsigned>(attrs.height), AllPlanes, ZPixmap);
  XSync(d, False);
  if (image == nullptr || g_xErrors != errorsBefore) {
    if (image != nullptr) XDestroyImage(image);
    return std::nullopt;
  }
  Shot shot;
  shot.width = attrs.width;
  shot.height = attrs.height;
  shot.pixels.reserve(static_cast<size_t>(attrs.width * attrs.height));
  const int rs = maskShift(image->red_mask), gs = maskShift(image->green_mask),
            bs = maskShift(image->blue_mask);
  for (int y = 0; y < attrs.height; ++y)
    for (int x = 0; x < attrs.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      shot.pixels.push_back({static_cast<int>((p & image->red_mask) >> rs),
                             static_cast<int>((p & image->green_mask) >> gs),
                             static_cast<int>((p & image->blue_mask) >> bs)});
    }
  XDestroyImage(image);
  return shot;
}

// Whether the pointer's current shape has any visible pixel (a hidden pointer
// is an empty cursor).
bool pointerVisible(Display* d) {
  XFixesCursorImage* cursor = XFixesGetCursorImage(d);
  if (cursor == nullptr) return true;
  bool visible = false;
  for (int i = 0; i < cursor->width * cursor->height; ++i)
    if ((cursor->pixels[i] & 0xFF000000UL) != 0) visible = true;
  XFree(cursor);
  return visible;
}

// A probe in its own window, with a connection to the X server to look at it.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "the test program's X server " << std::getenv("DISPLAY")
                                 << " does not answer";
    XSetErrorHandler(countXError);
    char pattern[] = "/tmp/window_test.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }

  void TearDown() override {
    if (HasFailure() && !dir_.empty())
      std::cerr << "the probe's standard error:\n" << readFile(dir_ + "/stderr");
    if (display_ != nullptr) XCloseDisplay(display_);
    if (!dir_.empty()) std::system(("rm -rf " + dir_).c_str());
  }

  // Starts the probe in mode and waits until its picture is up.
  void start(const std::string& mode) {
    title_ = "window_probe " + mode + " " + std::to_string(::getpid());
    std::vector<std::string> args{mode, title_, dir_ + "/ready"};
    if (mode != "picture" && !mode.starts_with("stripes")) args.push_back(dir_ + "/out");
    child_ = startProbe(args, dir_ + "/stderr");
    ASSERT_TRUE(waitFor(
        [&] { return fileExists(dir_ + "/ready") || child_->waitExit(0).has_value(); }, 10000))
        << "the probe did not show its picture";
    ASSERT_FALSE(child_->exitCode().has_value())
        << "the probe ended early: " << readFile(dir_ + "/stderr");
    window_ = testsupport::findWindowByName(display_, DefaultRootWindow(display_), title_);
    ASSERT_NE(window_, 0u) << "no window titled " << title_;
  }

  // Gives the probe's window the keyboard and puts the pointer over it.
  void focus() {
    XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
    testsupport::xdotool("mousemove --window " + std::to_string(window_) + " 10 10");
  }

  std::optional<Shot> shotOfSize(int w, int h) {
    std::optional<Shot> shot;
    waitFor(
        [&] {
          shot = grab(display_, window_);
          return shot && shot->width == w && shot->height == h;
        },
        5000);
    return shot;
  }

  Display* display_ = nullptr;
  std::string dir_;
  std::string title_;
  std::unique_ptr<Program> child_;
  Window window_ = 0;
};

// The colour at picture pixel (px, py) of a 320 x 200 screen shown in rect (x, y, w, h).
Rgb sampleAt(const Shot& s, int x, int y, int w, int h, double px, double py) {
  return s.at(x + static_cast<int>(px * w / 320.0), y + static_cast<int>(py * h / 200.0));
}

void expectBands(const Shot& s, int x, int y, int w, int h) {
  EXPECT_EQ(sampleAt(s, x, y, w, h, 100, 25), kRed);
  EXPECT_EQ(sampleAt(s, x, y, w, h, 100, 75), kGreen);
  EXPECT_EQ(sampleAt(s, x, y, w, h, 100, 125), kBlue);
  EXPECT_EQ(sampleAt(s, x, y, w, h, 80, 175), kOlive);
  EXPECT_EQ(sampleAt(s, x, y, w, h, 240, 175), kWhite);
  // The picture's corners are its own, not bars.
  EXPECT_EQ(s.at(x, y), kRed);
  EXPECT_EQ(s.at(x + w - 1, y), kRed);
  EXPECT_EQ(s.at(x, y + h - 1), kOlive);
  EXPECT_EQ(s.at(x + w - 1, y + h - 1), kWhite);
}

TEST_F(WindowTest, PictureFillsDefaultWindowWithScaledColoursAndClosingEndsWithZero) {
  start("picture");
  std::optional<Shot> shot = shotOfSize(960, 720);
  ASSERT_TRUE(shot) << "the window is not 960 x 720";
  expectBands(*shot, 0, 0, 960, 720);
  // Nearest scaling by 3 across and 3.6 down: source row 49 ends at y 179,
  // row 50 starts at y 180; column 159 ends at x 479.
  EXPECT_EQ(shot->at(10, 179), kRed);
  EXPECT_EQ(shot->at(10, 180), kGreen);
  EXPECT_EQ(shot->at(479, 700), kOlive);
  EXPECT_EQ(shot->at(480, 700), kWhite);

  // The probe sleeps in a 30 s delay: closing must end it there, with code 0.
  sendClose(display_, window_);
  EXPECT_EQ(child_->waitExit(3000), std::optional<int>(0));
}

TEST_F(WindowTest, ResizedWindowLetterboxesAtFourToThree) {
  start("picture");
  struct Case {
    int w, h;          // window
    int x, y, pw, ph;  // where the picture must be
  };
  const Case cases[] = {
      {1200, 600, 200, 0, 800, 600},  // wide: bars left and right
      {800, 900, 0, 150, 800, 600},   // tall: bars above and below
      {640, 480, 0, 0, 640, 480},     // 4:3 again: no bars
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    // At the screen's corner, so that the whole window can be read back.
    XMoveResizeWindow(display_, window_, 0, 0, static_cast<unsigned>(c.w),
                      static_cast<unsigned>(c.h));
    XSync(display_, False);
    std::optional<Shot> shot;
    // Redrawn after the resize: the picture's corner pixel has its colour.
    const bool redrawn = waitFor(
        [&] {
          shot = grab(display_, window_);
          return shot && shot->width == c.w && shot->height == c.h &&
                 shot->at(c.x + c.pw - 1, c.y + c.ph - 1) == kWhite && shot->at(c.x, c.y) == kRed;
        },
        5000);
    ASSERT_TRUE(redrawn) << "no redraw at the new size";
    expectBands(*shot, c.x, c.y, c.pw, c.ph);
    if (c.x > 0) {
      EXPECT_EQ(shot->at(c.x - 1, c.h / 2), kBlack);
      EXPECT_EQ(shot->at(c.x + c.pw, c.h / 2), kBlack);
      EXPECT_EQ(shot->at(0, 0), kBlack);
    }
    if (c.y > 0) {
      EXPECT_EQ(shot->at(c.w / 2, c.y - 1), kBlack);
      EXPECT_EQ(shot->at(c.w / 2, c.y + c.ph), kBlack);
      EXPECT_EQ(shot->at(c.w - 1, c.h - 1), kBlack);
    }
  }
  sendClose(display_, window_);
  EXPECT_EQ(child_->waitExit(3000), std::optional<int>(0));
}

std::vector<int> numbersIn(const std::string& text) {
  std::vector<int> v;
  std::istringstream in(text);
  int n = 0;
  while (in >> n) v.push_back(n);
  return v;
}

// Num Lock as the X server holds it (Mod2 on every usual keymap).
bool numLockOn(Display* d) {
  Window root, child;
  int rx, ry, wx, wy;
  unsigned int mask = 0;
  XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask);
  return (mask & Mod2Mask) != 0;
}

TEST_F(WindowTest, HostKeysBecomeBiosKeystrokes) {
  // xdotool leaves Num Lock on after the keypad's digits; a second run on the
  // same server must start with it off, as the first did.
  if (numLockOn(display_)) {
    ASSERT_EQ(testsupport::xdotool("key Num_Lock"), 0);
  }
  start("keys");
  focus();
  struct Case {
    const char* xdotool;     // arguments after "xdotool"
    std::vector<int> bytes;  // what readKey returns
  };
  const Case cases[] = {
      {"key shift+h", {72}},
      {"key a", {97}},
      {"key Return", {13}},
      {"key BackSpace", {8}},
      {"key Tab", {9}},
      {"key space", {32}},
      {"key Up", {0, 72}},
      {"key Down", {0, 80}},
      {"key Left", {0, 75}},
      {"key Right", {0, 77}},
      {"key Home", {0, 71}},
      {"key End", {0, 79}},
      {"key Prior", {0, 73}},
      {"key Next", {0, 81}},
      {"key Insert", {0, 82}},
      {"key Delete", {0, 83}},
      {"key F1", {0, 59}},
      {"key F10", {0, 68}},
      {"key alt+Home", {0, 151}},
      {"key alt+Up", {0, 152}},
      // The keypad with Num Lock off is the cursor keys; xdotool turns Num Lock
      // on by itself for the keypad's digit keysyms.
      {"key KP_Home", {0, 71}},
      {"key KP_Up", {0, 72}},
      {"key KP_7", {55}},
      {"key KP_0", {48}},
      // Alt plus decimal digits on the keypad types that character on release.
      {"keydown Alt_L key KP_6 KP_5 keyup Alt_L", {65}},
      {"keydown Alt_L key KP_Up KP_Begin keyup Alt_L", {85}},
      {"keydown Alt_L key KP_2 KP_5 KP_8 keyup Alt_L", {2}},  // the code is kept in a byte
      {"key ctrl+c", {3}},
  };
  std::vector<int> expected;
  for (const Case& c : cases) {
    ASSERT_EQ(testsupport::xdotool(c.xdotool), 0) << "xdotool " << c.xdotool;
    expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
    // One case at a time, so that a wrong or missing keystroke is easy to name.
    const bool arrived =
        waitFor([&] { return numbersIn(readFile(dir_ + "/out")).size() >= expected.size(); }, 3000);
    const std::vector<int> got = numbersIn(readFile(dir_ + "/out"));
    ASSERT_TRUE(arrived) << "xdotool " << c.xdotool << ": no keystroke";
    // The keystrokes of this case, for a readable message.
    const std::vector<int> tail(got.begin() + static_cast<long>(expected.size() - c.bytes.size()),
                                got.end());
    ASSERT_EQ(tail, c.bytes) << "xdotool " << c.xdotool;
  }
  ASSERT_EQ(testsupport::xdotool("key Escape"), 0);
  EXPECT_EQ(child_->waitExit(3000), std::optional<int>(0));
  const std::vector<int> got = numbersIn(readFile(dir_ + "/out"));
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), 27);
  if (numLockOn(display_)) {
    EXPECT_EQ(testsupport::xdotool("key Num_Lock"), 0);
  }
}

TEST_F(WindowTest, HeldKeyRepeatsAtThePcRate) {
  start("keys");
  focus();
  // Held 1.3 s: the keystroke, then repeats from 500 ms on at 10.9 a second
  // (500, 592, 683, ... 1142, 1234 ms): 9 or 10 in all. The host's own
  // repeat (if any) must not add to it.
  const auto began = Clock::now();
  ASSERT_EQ(testsupport::xdotool("keydown b sleep 1.3 keyup b"), 0);
  const double heldMs = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
  ASSERT_EQ(testsupport::xdotool("key Escape"), 0);
  ASSERT_EQ(child_->waitExit(3000), std::optional<int>(0));
  std::vector<int> got = numbersIn(readFile(dir_ + "/out"));
  ASSERT_FALSE(got.empty());
  got.pop_back();  // Esc
  for (int c : got) EXPECT_EQ(c, 98);
  const int expectedCount = 1 + static_cast<int>((heldMs - 500.0) / (1000.0 / 10.9)) + 1;
  EXPECT_GE(static_cast<int>(got.size()), 9);
  EXPECT_LE(static_cast<int>(got.size()), std::max(10, expectedCount + 1))
      << "held " << heldMs << " ms";
}

TEST_F(WindowTest, PointerOverThePictureIsTheMouseDriversPosition) {
  start("mouse");
  focus();
  const std::string win = std::to_string(window_);
  // Window 960 x 720: picture pixel (x / 3, y / 3.6), x doubled by the driver.
  ASSERT_EQ(testsupport::xdotool("mousemove --window " + win + " 480 360"), 0);
  ASSERT_TRUE(waitFor(
      [&] { return readFile(dir_ + "/out").find("0 320 100\n") != std::string::npos; }, 3000))
      << readFile(dir_ + "/out");
  ASSERT_EQ(testsupport::xdotool("mousemove --window " + win + " 959 719"), 0);
  ASSERT_TRUE(waitFor(
      [&] { return readFile(dir_ + "/out").find("0 638 199\n") != std::string::npos; }, 3000))
      << readFile(dir_ + "/out");
  ASSERT_EQ(testsupport::xdotool("mousemove --window " + win + " 0 0 mousedown 1"), 0);
  ASSERT_TRUE(
      waitFor([&] { return readFile(dir_ + "/out").find("1 0 0\n") != std::string::npos; }, 3000))
      << readFile(dir_ + "/out");
  ASSERT_EQ(testsupport::xdotool("mouseup 1 mousedown 3"), 0);
  ASSERT_TRUE(
      waitFor([&] { return readFile(dir_ + "/out").find("2 0 0\n") != std::string::npos; }, 3000))
      << readFile(dir_ + "/out");
  ASSERT_EQ(testsupport::xdotool("mouseup 3 mousedown 2"), 0);
  ASSERT_TRUE(
      waitFor([&] { return readFile(dir_ + "/out").find("4 0 0\n") != std::string::npos; }, 3000))
      << readFile(dir_ + "/out");
  ASSERT_EQ(testsupport::xdotool("mouseup 2"), 0);
  // All released: a line with no button after the middle one's. (A move to the
  // corner and the press after it may reach the program in one poll, so the file
  // need not hold such a line from before.)
  ASSERT_TRUE(waitFor(
      [&] {
        const std::string out = readFile(dir_ + "/out");
        const size_t released = out.rfind("0 0 0\n");
        return released != std::string::npos && released > out.rfind("4 0 0\n");
      },
      3000))
      << readFile(dir_ + "/out");
  // A click quicker than the program's polling is still seen once.
  const size_t beforeClick = readFile(dir_ + "/out").size();
  ASSERT_EQ(testsupport::xdotool("click 1"), 0);
  EXPECT_TRUE(waitFor(
      [&] { return readFile(dir_ + "/out").find("1 0 0\n", beforeClick) != std::string::npos; },
      3000))
      << readFile(dir_ + "/out").substr(beforeClick);

  // Letterboxed in 1200 x 600 (picture at x 200..999): the mapping follows the
  // picture, a pointer over a bar is held to its edge, and the host pointer is
  // hidden over the picture only (the probe asks for that, as the editor does).
  XMoveResizeWindow(display_, window_, 0, 0, 1200, 600);
  XSync(display_, False);
  ASSERT_TRUE(waitFor(
      [&] {
        std::optional<Shot> shot = grab(display_, window_);
        return shot && shot->width == 1200 && shot->at(200, 0) == kRed &&
               shot->at(199, 0) == kBlack;
      },
      5000));
  struct Case {
    int x, y;
    const char* state;
    bool pointerShown;
  };
  const Case cases[] = {{600, 0, "0 320 0\n", false},
                        {50, 300, "0 0 100\n", true},
                        {1100, 599, "0 638 199\n", true},
                        {600, 300, "0 320 100\n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const size_t before = readFile(dir_ + "/out").size();
    ASSERT_EQ(testsupport::xdotool("mousemove --window " + win + " " + std::to_string(c.x) + " " +
                                   std::to_string(c.y)),
              0);
    EXPECT_TRUE(waitFor(
        [&] { return readFile(dir_ + "/out").find(c.state, before) != std::string::npos; }, 3000))
        << readFile(dir_ + "/out").substr(before);
    EXPECT_TRUE(waitFor([&] { return pointerVisible(display_) == c.pointerShown; }, 3000))
        << (c.pointerShown ? "hidden over a bar" : "shown over the picture");
  }
  ASSERT_EQ(testsupport::xdotool("key q"), 0);
  EXPECT_EQ(child_->waitExit(3000), std::optional<int>(0));
}

// The stripes (a colour a picture row) at 960 x 720, 3.6 window rows a picture
// row. Every window row must show one picture row or a blend of two neighbours,
// going down in order; returns how many window rows show each picture row alone,
// and counts the blended ones.
std::vector<int> stripeRuns(const Shot& s, int& blended) {
  auto colourOf = [](int y) {
    const probe::Dac c = probe::stripeColour(y);
    auto widen = [](int v) { return (v << 2) | (v >> 4); };
    return Rgb{widen(c.r), widen(c.g), widen(c.b)};
  };
  std::vector<int> runs(probe::kStripeRows, 0);
  blended = 0;
  int last = 0;
  for (int y = 0; y < s.height; ++y) {
    SCOPED_TRACE("window row " + std::to_string(y));
    const Rgb c = s.at(0, y);
    for (int x = 1; x < s.width; ++x)
      if (!(s.at(x, y) == c)) {
        ADD_FAILURE() << "not one colour across: " << s.at(x, y) << " at x " << x << ", " << c;
        return runs;
      }
    if (c == colourOf(last)) {
      ++runs[static_cast<size_t>(last)];
      continue;
    }
    if (last + 1 < probe::kStripeRows && c == colourOf(last + 1)) {
      ++runs[static_cast<size_t>(++last)];
      continue;
    }
    // A blend of the row shown last and the next, the same share in every colour.
    bool blend = false;
    if (last + 1 < probe::kStripeRows) {
      const Rgb a = colourOf(last), b = colourOf(last + 1);
      for (int t = 1; t < 256 && !blend; ++t) {
        auto mix = [t](int u, int v) { return (u * (256 - t) + v * t + 128) / 256; };
        blend = std::abs(c.r - mix(a.r, b.r)) <= 1 && std::abs(c.g - mix(a.g, b.g)) <= 1 &&
                std::abs(c.b - mix(a.b, b.b)) <= 1;
      }
    }
    if (!blend) {
      ADD_FAILURE() << c << " is neither picture row " << last << " or " << last + 1
                    << " nor a blend of them";
      return runs;
    }
    ++blended;
  }
  EXPECT_EQ(last, probe::kStripeRows - 1) << "the last picture row is not shown";
  return runs;
}

TEST_F(WindowTest, SharpScalingGivesEveryPictureRowTheSameHeightWithinOneWindowRow) {
  start("stripes");
  std::optional<Shot> shot = shotOfSize(960, 720);
  ASSERT_TRUE(shot) << "the window is not 960 x 720";
  int blended = 0;
  const std::vector<int> runs = stripeRuns(*shot, blended);
  ASSERT_FALSE(HasFailure());
  // 199 boundaries between picture rows, of which every fifth (at 18, 36, ...
  // window rows) falls between two window rows.
  EXPECT_EQ(blended, 160);
  const auto [fewest, most] = std::minmax_element(runs.begin(), runs.end());
  EXPECT_GE(*fewest, 2);
  EXPECT_LE(*most - *fewest, 1);
  sendClose(display_, window_);
  EXPECT_EQ(child_->waitExit(3000), std::optional<int>(0));
}

TEST_F(WindowTest, NearestScalingGivesPictureRowsThreeOrFourWindowRows) {
  start("stripes-nearest");
  std::optional<Shot> shot = shotOfSize(960, 720);
  ASSERT_TRUE(shot) << "the window is not 960 x 720";
  int blended = 0;
  const std::vector<int> runs = stripeRuns(*shot, blended);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(blended, 0);
  // Window row r shows picture row r * 200 / 720: 4, 4, 3, 4, 3, ... rows.
  std::vector<int> expected(runs.size(), 0);
  for (int r = 0; r < 720; ++r) ++expected[static_cast<size_t>(r * 200 / 720)];
  EXPECT_EQ(runs, expected);
  sendClose(display_, window_);
  EXPECT_EQ(child_->waitExit(3000), std::optional<int>(0));
}

// What the probe's controller steps wrote: the times of its marks and keystrokes.
struct PadLog {
  struct Entry {
    double ms;
    std::string kind, what;
  };
  std::vector<Entry> entries;

  explicit PadLog(const std::string& text) {
    std::istringstream in(text);
    Entry e;
    while (in >> e.ms >> e.kind >> e.what) entries.push_back(e);
  }
  double markAt(const std::string& name) const {
    for (const Entry& e : entries)
      if (e.kind == "mark" && e.what == name) return e.ms;
    ADD_FAILURE() << "no mark " << name;
    return 0;
  }
  // The keystrokes (hex words) and their times from mark from to mark to.
  std::vector<std::pair<std::string, double>> keysBetween(const std::string& from,
                                                          const std::string& to) const {
    const double a = markAt(from), b = markAt(to);
    std::vector<std::pair<std::string, double>> keys;
    for (const Entry& e : entries)
      if (e.kind == "key" && e.ms >= a && e.ms < b) keys.emplace_back(e.what, e.ms);
    return keys;
  }
};

TEST_F(WindowTest, GameControllerGivesCursorKeysEnterEscAndSpaceWithThePcRepeat) {
  start("pad");
  focus();
  ASSERT_EQ(testsupport::xdotool("key g"), 0);
  ASSERT_EQ(child_->waitExit(15000), std::optional<int>(0)) << readFile(dir_ + "/out");
  const PadLog log(readFile(dir_ + "/out"));
  SCOPED_TRACE(readFile(dir_ + "/out"));

  // D-pad right held 1.3 s: the keystroke, then a repeat from 500 ms on at 10.9 a
  // second, 9 by the release; a few milliseconds of the program's polling either way.
  const auto right = log.keysBetween("right-down", "stick-left");
  ASSERT_GE(right.size(), 2U);
  for (const auto& [word, ms] : right) EXPECT_EQ(word, "4d00");
  const double pressed = right[0].second;
  EXPECT_LT(pressed - log.markAt("right-down"), 30);
  EXPECT_GE(right.size(), 9U);
  EXPECT_LE(right.size(), 11U);
  EXPECT_GT(right[1].second - pressed, 490);
  EXPECT_LT(right[1].second - pressed, 530);
  EXPECT_LT(right.back().second, log.markAt("right-up") + 30) << "repeats after the release";

  // The stick left past half its travel, 300 ms: one keystroke, no repeat yet.
  const auto left = log.keysBetween("stick-left", "A");
  ASSERT_EQ(left.size(), 1U);
  EXPECT_EQ(left[0].first, "4b00");

  struct Case {
    const char *from, *to, *word;
  };
  const Case cases[] = {{"A", "B", "1c0d"},
                        {"B", "X", "011b"},
                        {"X", "Start", "3920"},
                        {"Start", "Back", "1c0d"},
                        {"Back", "up-down", "011b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    const auto keys = log.keysBetween(c.from, c.to);
    ASSERT_EQ(keys.size(), 1U);
    EXPECT_EQ(keys[0].first, c.word);
  }

  // Up held 800 ms and then unplugged: repeats until then, none after.
  const auto up = log.keysBetween("up-down", "unplug");
  EXPECT_GE(up.size(), 4U);
  for (const auto& [word, ms] : up) EXPECT_EQ(word, "4800");
  const auto after = log.keysBetween("unplug", "end");
  EXPECT_LE(after.size(), 1U) << "the repeat went on after the controller was unplugged";
  for (const auto& [word, ms] : after) EXPECT_LT(ms, log.markAt("unplug") + 30);
}

// Without a window manager under Xvfb, the test plays its part: it takes the
// window's request to enter or leave the full screen state (the message a
// window manager receives on the root window) and gives the window that size.
bool awaitFullScreenRequest(Display* d, Window w, bool enter, int timeoutMs) {
  const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
  const Atom fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
  return waitFor(
      [&] {
        while (XPending(d) > 0) {
          XEvent e{};
          XNextEvent(d, &e);
          if (e.type == ClientMessage && e.xclient.window == w && e.xclient.message_type == state &&
              (static_cast<Atom>(e.xclient.data.l[1]) == fullscreen ||
               static_cast<Atom>(e.xclient.data.l[2]) == fullscreen))
            return e.xclient.data.l[0] == (enter ? 1 : 0);
        }
        return false;
      },
      timeoutMs);
}

TEST_F(WindowTest, AltEnterTogglesFullScreen) {
  start("picture");
  focus();
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  XSync(display_, False);
  const int screenW = DisplayWidth(display_, DefaultScreen(display_));
  const int screenH = DisplayHeight(display_, DefaultScreen(display_));

  ASSERT_EQ(testsupport::xdotool("key alt+Return"), 0);
  ASSERT_TRUE(awaitFullScreenRequest(display_, window_, true, 3000))
      << "no request for the full screen";
  XMoveResizeWindow(display_, window_, 0, 0, static_cast<unsigned>(screenW),
                    static_cast<unsigned>(screenH));
  XSync(display_, False);
  // The whole screen holds the largest 4:3 picture (1280 x 960 on 1280 x 1024).
  const int ph = screenW * 3 / 4 <= screenH ? screenW * 3 / 4 : screenH;
  const int pw = ph * 4 / 3;
  const int px = (screenW - pw) / 2, py = (screenH - ph) / 2;
  std::optional<Shot> shot;
  ASSERT_TRUE(waitFor(
      [&] {
        shot = grab(display_, window_);
        return shot && shot->width == screenW && shot->height == screenH &&
               shot->at(px, py) == kRed && shot->at(px + pw - 1, py + ph - 1) == kWhite;
      },
      5000))
      << "no picture on the full screen";
  expectBands(*shot, px, py, pw, ph);

  ASSERT_EQ(testsupport::xdotool("key alt+Return"), 0);
  EXPECT_TRUE(awaitFullScreenRequest(display_, window_, false, 3000))
      << "no request to leave the full screen";
  sendClose(display_, window_);
  EXPECT_EQ(child_->waitExit(3000), std::optional<int>(0));
}

// The clock probe's lines: the program's time and the byte read.
struct ClockLine {
  double ms;
  int byte;
};
std::vector<ClockLine> clockLines(const std::string& text) {
  std::vector<ClockLine> lines;
  std::istringstream in(text);
  for (ClockLine l{}; in >> l.ms >> l.byte;) lines.push_back(l);
  return lines;
}

// Another client's window that takes the keyboard from the probe.
class FocusThief {
 public:
  explicit FocusThief(Display* d) : d_(d) {
    w_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, 0, 0);
    XMapWindow(d, w_);
    XSync(d, False);
    waitFor(
        [&] {
          XWindowAttributes a{};
          return XGetWindowAttributes(d_, w_, &a) != 0 && a.map_state == IsViewable;
        },
        3000);
  }
  ~FocusThief() {
    XDestroyWindow(d_, w_);
    XSync(d_, False);
  }
  void take() {
    XSetInputFocus(d_, w_, RevertToPointerRoot, CurrentTime);
    XSync(d_, False);
  }

 private:
  Display* d_;
  Window w_ = 0;
};

// Types key and waits for the probe to have written count lines.
std::vector<ClockLine> typeAndRead(const std::string& key, size_t count, const std::string& out) {
  EXPECT_EQ(testsupport::xdotool("key " + key), 0);
  waitFor([&] { return clockLines(readFile(out)).size() >= count; }, 3000);
  return clockLines(readFile(out));
}

// Losing the keyboard freezes the program: its clock stands still until the
// window has the keyboard back. With focus pause off it runs on.
TEST_F(WindowTest, LosingTheKeyboardFreezesTheProgramUntilItComesBack) {
  for (const bool pauses : {true, false}) {
    SCOPED_TRACE(pauses ? "focus pause" : "--no-focus-pause");
    start(pauses ? "clock" : "clock-no-focus-pause");
    FocusThief thief(display_);
    focus();
    std::vector<ClockLine> got = typeAndRead("a", 1, dir_ + "/out");
    ASSERT_EQ(got.size(), 1u);
    const auto lost = Clock::now();
    thief.take();
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    focus();
    const double awayMs = std::chrono::duration<double, std::milli>(Clock::now() - lost).count();
    got = typeAndRead("b", 2, dir_ + "/out");
    ASSERT_EQ(got.size(), 2u) << "no key after the keyboard came back";
    EXPECT_EQ(got[1].byte, 'b');
    const double programMs = got[1].ms - got[0].ms;
    if (pauses) {
      EXPECT_LT(programMs, awayMs - 1000) << "away " << awayMs << " ms";
    } else {
      EXPECT_GE(programMs, awayMs - 50) << "away " << awayMs << " ms";
    }
    ASSERT_EQ(testsupport::xdotool("key Escape"), 0);
    EXPECT_EQ(child_->waitExit(3000), std::optional<int>(0));
    child_.reset();
    std::system(("rm -f " + dir_ + "/ready " + dir_ + "/out").c_str());
  }
}

// Pause freezes the program until the next key, which the program does not get:
// its clock stands still meanwhile.
TEST_F(WindowTest, PauseFreezesTheProgramUntilTheNextKeyWhichItDoesNotGet) {
  start("clock");
  focus();
  std::vector<ClockLine> got = typeAndRead("a", 1, dir_ + "/out");
  ASSERT_EQ(got.size(), 1u);
  const auto paused = Clock::now();
  ASSERT_EQ(testsupport::xdotool("key Pause"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  ASSERT_EQ(testsupport::xdotool("key x"), 0);  // ends the pause
  const double pausedMs = std::chrono::duration<double, std::milli>(Clock::now() - paused).count();
  got = typeAndRead("b", 2, dir_ + "/out");
  ASSERT_EQ(got.size(), 2u) << readFile(dir_ + "/out");
  EXPECT_EQ(got[1].byte, 'b') << "the key that ended the pause reached the program";
  EXPECT_LT(got[1].ms - got[0].ms, pausedMs - 1000) << "paused " << pausedMs << " ms";
  ASSERT_EQ(testsupport::xdotool("key Escape"), 0);
  EXPECT_EQ(child_->waitExit(3000), std::optional<int>(0));
}

// The settings file's window size and key map are there at the start: W A S D
// type the cursor keys, the other keys stay themselves.
TEST_F(WindowTest, TheSettingsFilesSizeAndKeyMapAreThereAtTheStart) {
  ::mkdir((dir_ + "/config").c_str(), 0700);
  ::mkdir((dir_ + "/config/zorvik").c_str(), 0700);
  std::ofstream(dir_ + "/config/zorvik/settings.conf")
      << "window = 800x500\nkey W = Up\nkey A = Left\nkey S = Down\nkey D = Right\n";
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string savedValue = saved ? saved : "";
  ::setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
  start("keys-settings");
  if (saved) {
    ::setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
  XWindowAttributes attrs{};
  ASSERT_NE(XGetWindowAttributes(display_, window_, &attrs), 0);
  EXPECT_EQ(attrs.width, 800);
  EXPECT_EQ(attrs.height, 500);
  focus();
  const std::vector<int> expected = {0, 72, 0, 75, 0, 80, 0, 77, 0, 72, 113};
  ASSERT_EQ(testsupport::xdotool("key w a s d shift+w q"), 0);
  waitFor([&] { return numbersIn(readFile(dir_ + "/out")).size() >= expected.size(); }, 3000);
  EXPECT_EQ(numbersIn(readFile(dir_ + "/out")), expected);
  ASSERT_EQ(testsupport::xdotool("key Escape"), 0);
  EXPECT_EQ(child_->waitExit(3000), std::optional<int>(0));
  EXPECT_EQ(readFile(dir_ + "/stderr"), "");
}

// Needs no X server: a display that cannot be opened.
TEST(WindowWithoutDisplay, SaysSoAndFails) {
  char pattern[] = "/tmp/window_test.XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::unique_ptr<Program> child =
      startProbe({"picture", "no display", dir + "/ready"}, dir + "/stderr", ":4097");
  const std::optional<int> code = child->waitExit(10000);
  const std::string err = readFile(dir + "/stderr");
  std::system(("rm -rf " + dir).c_str());
  ASSERT_TRUE(code.has_value()) << "it hung";
  EXPECT_NE(*code, 0);
  EXPECT_LT(*code, 128) << "it crashed";
  EXPECT_NE(err.find("cannot open a window: "), std::string::npos) << err;
}

}  // namespace
