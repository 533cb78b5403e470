// Partial presentation in a real window (Xvfb in CI): the pictures of a recorded
// run of play and of the editor, taken by wormrun as it replays the run, and a
// made-up sequence of scattered changes and colour changes, are shown one after
// the other on the window backend, which draws only what changed. After every
// presentation the window, as the X server holds it, must equal a full
// presentation of the same picture (the whole picture scaled, black bars),
// byte for byte: for both scalings, at 960 x 720 and at the odd 1001 x 677.
// gtest first: Xlib defines macros (None, Bool, Status) that clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc.h"
#include "platform/window_scale.h"
#include "tests/support/xwindow.h"

namespace {

namespace fs = std::filesystem;
using pc::WindowOptions;
using pc::window::kPictureHeight;
using pc::window::kPictureWidth;

constexpr size_t kPixels = kPictureWidth * kPictureHeight;
constexpr char kTitle[] = "present_window_test";

// One picture as a program leaves it: display memory and the DAC (0..63).
struct Frame {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kPixels, 0);
  std::vector<uint8_t> dac = std::vector<uint8_t>(768, 0);
  bool operator==(const Frame&) const = default;
};

std::string readText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The pictures of a recorded run: wormrun replays it in a copy of the data
// directory with a snapshot every stepMs of virtual time from fromMs on; a
// picture equal to the one before is left out.
std::vector<Frame> framesOfRun(const std::string& program, const std::string& record, int fromMs,
                               int stepMs) {
  const fs::path dir = fs::temp_directory_path() / ("present_window." + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  for (const auto& entry : fs::directory_iterator(WORM_DATA_DIR))
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), dir / "data" / entry.path().filename());
  // The record's lines at their (absolute) times, and the snapshots among them.
  std::string script;
  std::vector<std::pair<int, std::string>> events;
  std::istringstream lines(readText(fs::path(RECORDED_RUNS_DIR) / record));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
      events.emplace_back(std::atoi(line.c_str()), line);
    else
      script += line + "\n";
  }
  const int last = events.empty() ? 0 : events.back().first;
  for (int t = fromMs, n = 0; t < last; t += stepMs, ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "f%05d.raw", n);
    events.emplace_back(t, std::to_string(t) + " snap " + name);
  }
  events.emplace_back(last + 1000, std::to_string(last + 1000) + " quit");
  std::stable_sort(events.begin(), events.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [t, line] : events) script += line + "\n";
  {
    std::ofstream out(dir / "script.txt");
    out << script;
  }
  // Snapshots are named relative to wormrun's directory.
  const std::string command = "cd '" + dir.string() + "' && '" + WORMRUN_PATH + "' " + program +
                              " --dir data --script script.txt > out.txt 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << readText(dir / "out.txt");
  std::vector<Frame> frames;
  for (int n = 0;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "f%05d.raw", n);
    std::ifstream in(dir / name, std::ios::binary);
    if (!in) break;
    Frame f;
    in.read(reinterpret_cast<char*>(f.pixels.data()), kPixels);
    in.read(reinterpret_cast<char*>(f.dac.data()), 768);
    if (!in) break;
    if (frames.empty() || !(frames.back() == f)) frames.push_back(std::move(f));
  }
  fs::remove_all(dir);
  return frames;
}

// Changes of every kind the presentation tells apart: small blocks far apart,
// a few colours (at the edges of what uses them), most of the picture, the whole
// colour table, and nothing at all.
std::vector<Frame> madeUpFrames() {
  std::mt19937 rng(20);
  Frame f;
  for (size_t i = 0; i < kPixels; ++i) f.pixels[i] = static_cast<uint8_t>((i / 7 + i / 320) % 256);
  for (uint8_t& c : f.dac) c = static_cast<uint8_t>(rng() % 64);
  std::vector<Frame> frames{f};
  for (int step = 0; step < 40; ++step) {
    switch (step % 5) {
      case 0:  // small blocks, scattered
        for (int b = 0; b < 1 + step % 9; ++b) {
          const int x = static_cast<int>(rng() % 317), y = static_cast<int>(rng() % 197);
          const int w = 1 + static_cast<int>(rng() % 3), h = 1 + static_cast<int>(rng() % 3);
          for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) f.pixels[j * 320 + i] = static_cast<uint8_t>(rng());
        }
        break;
      case 1:  // a few colours
        for (int k = 0; k < 1 + step % 4; ++k)
          f.dac[rng() % 768] = static_cast<uint8_t>(rng() % 64);
        break;
      case 2:  // single pixels in rows and columns far apart, and a colour
        for (int k = 0; k < 30; ++k) f.pixels[rng() % kPixels] = static_cast<uint8_t>(rng());
        f.dac[rng() % 768] ^= 1;
        break;
      case 3:  // most of the picture, or the whole colour table
        if (step % 2 != 0) {
          for (size_t i = 0; i < kPixels; ++i)
            if (rng() % 4 != 0) f.pixels[i] = static_cast<uint8_t>(f.pixels[i] + 1);
        } else {
          for (uint8_t& c : f.dac) c = static_cast<uint8_t>((c + 5) % 64);
        }
        break;
      default: break;  // the same picture again, its colours written anew
    }
    frames.push_back(f);
  }
  return frames;
}

// A full presentation of frame into a window of w x h: the whole picture scaled
// into the 4:3 rectangle, black around it, as 0xRRGGBB.
std::vector<uint32_t> fullPresentation(const Frame& f, int w, int h, WindowOptions::Scaling rule) {
  int pw = w, ph = h, px = 0, py = 0;
  if (static_cast<int64_t>(w) * 3 > static_cast<int64_t>(h) * 4) {
    pw = static_cast<int>(static_cast<int64_t>(h) * 4 / 3);
    px = (w - pw) / 2;
  } else {
    ph = static_cast<int>(static_cast<int64_t>(w) * 3 / 4);
    py = (h - ph) / 2;
  }
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i) {
    auto widen = [&](int c) {
      const uint32_t v = f.dac[static_cast<size_t>(i * 3 + c)];
      return (v << 2) | (v >> 4);
    };
    colours[i] = (widen(0) << 16) | (widen(1) << 8) | widen(2);
  }
  std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  pc::window::Scaler scaler;
  scaler.configure(pw, ph, rule);
  scaler.draw(f.pixels.data(), colours, out.data() + static_cast<size_t>(py) * w + px,
              static_cast<size_t>(w), 0, 0, kPictureWidth - 1, kPictureHeight - 1);
  return out;
}

// What the program in the window shows, and what it found.
const std::vector<Frame>* g_frames = nullptr;
WindowOptions g_options;
int g_shown = 0;
std::string g_fault;

void setDac(const std::vector<uint8_t>& dac) {
  pc::outPort(pc::kPortDacWriteIndex, 0);
  for (uint8_t c : dac) pc::outPort(pc::kPortDacData, c);
}

// Shows the frames one by one; after each, the window's pixels from the X server.
int showFrames() {
  pc::biosSetMode(pc::kModeGraphics);
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    g_fault = "no X connection for reading the window";
    return 1;
  }
  Window w = 0;
  testsupport::waitFor(
      [&] { return (w = testsupport::findWindowByName(d, DefaultRootWindow(d), kTitle)) != 0; },
      5000);
  const int width = g_options.width, height = g_options.height;
  for (const Frame& f : *g_frames) {
    std::memcpy(pc::videoMemory(), f.pixels.data(), kPixels);
    setDac(f.dac);
    const std::vector<uint32_t> want = fullPresentation(f, width, height, g_options.scaling);
    // A delay presents a held-back change once the rate limit allows, and this
    // one is longer than the limit; on a loaded machine the window may still show
    // the frame before for a while, so it is looked at again after further
    // delays. A presentation that drew a pixel wrong stays wrong: nothing changes
    // after it.
    std::string mismatch;
    for (int look = 0; look < 50; ++look) {
      pc::delayMs(look == 0 ? 20 : 10);
      XImage* image = w == 0 ? nullptr
                             : XGetImage(d, w, 0, 0, static_cast<unsigned>(width),
                                         static_cast<unsigned>(height), AllPlanes, ZPixmap);
      if (image == nullptr || image->bits_per_pixel != 32) {
        g_fault = "the window could not be read";
        if (image != nullptr) XDestroyImage(image);
        break;
      }
      mismatch.clear();
      for (int y = 0; y < height && mismatch.empty(); ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(image->data + y * image->bytes_per_line);
        for (int x = 0; x < width; ++x) {
          const uint32_t got = row[x] & 0xFFFFFFU,
                         expected = want[static_cast<size_t>(y * width + x)];
          if (got != expected) {
            char what[160];
            std::snprintf(what, sizeof what,
                          "picture %d of %zu: window pixel (%d, %d) is %06x, a full "
                          "presentation gives %06x",
                          g_shown + 1, g_frames->size(), x, y, got, expected);
            mismatch = what;
            break;
          }
        }
      }
      XDestroyImage(image);
      if (mismatch.empty()) break;
    }
    if (g_fault.empty()) g_fault = mismatch;
    if (!g_fault.empty()) break;
    ++g_shown;
  }
  XCloseDisplay(d);
  return 0;
}

struct Size {
  int w, h;
  WindowOptions::Scaling rule;
  const char* name;
};

void PrintTo(const Size& s, std::ostream* os) { *os << s.name; }

class PartialPresentation : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr) << "no X server reachable (DISPLAY not set or not answering)";
    XCloseDisplay(d);
  }

  void show(const std::vector<Frame>& frames) {
    g_frames = &frames;
    g_options = WindowOptions{};
    g_options.width = GetParam().w;
    g_options.height = GetParam().h;
    g_options.scaling = GetParam().rule;
    g_shown = 0;
    g_fault.clear();
    EXPECT_EQ(pc::runInWindow(kTitle, showFrames, false, g_options), 0);
    EXPECT_EQ(g_fault, "");
    EXPECT_EQ(g_shown, static_cast<int>(frames.size()));
  }
};

TEST_P(PartialPresentation, ARecordedRunOfPlayShowsEveryPictureAsAFullPresentationWould) {
  const std::vector<Frame> frames = framesOfRun("wormtest", "recorded_play.txt", 11000, 16);
  ASSERT_GE(frames.size(), 60U) << "the replay gave too few pictures";
  show(frames);
}

TEST_P(PartialPresentation, ARecordedRunOfTheEditorShowsEveryPictureAsAFullPresentationWould) {
  const std::vector<Frame> frames = framesOfRun("mapedit", "recorded_editor.txt", 1000, 40);
  ASSERT_GE(frames.size(), 60U) << "the replay gave too few pictures";
  show(frames);
}

TEST_P(PartialPresentation, ScatteredChangesAndColourChangesShowAsAFullPresentationWould) {
  show(madeUpFrames());
}

INSTANTIATE_TEST_SUITE_P(
    Window, PartialPresentation,
    ::testing::Values(Size{960, 720, WindowOptions::Scaling::Sharp, "sharp_960x720"},
                      Size{960, 720, WindowOptions::Scaling::Nearest, "nearest_960x720"},
                      Size{1001, 677, WindowOptions::Scaling::Sharp, "sharp_1001x677"},
                      Size{1001, 677, WindowOptions::Scaling::Nearest, "nearest_1001x677"}),
    [](const ::testing::TestParamInfo<Size>& p) { return std::string(p.param.name); });

}  // namespace
