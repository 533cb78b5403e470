// How well the main menu's entries stand out from the pattern behind them, from
// the picture the menu's own build draws and the wave palettes its visits draw.
#include "tools/wormdata/menucontrast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "frontend/menu.h"
#include "frontend/menuparts.h"
#include "frontend/patterns.h"
#include "gfxcore/palette.h"
#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "platform/headless.h"
#include "platform/vga.h"
#include "tools/wormdata/pngout.h"

namespace wormdata {

namespace {

const char* const kEntryNames[kMenuEntries] = {"start game", "options", "help", "about", "exit"};

// The menu draws its items at row 30 * selection + 98 (selection -2 .. 2), twice,
// one row apart, at scale 2: 19 rows of ink, smoothed one row further each way.
int entryTop(int entry) { return 30 * (entry - 2) + 98 - 2; }
constexpr int kEntryRows = 23;
// The glass frame lightens the outer band; the entries lie well inside it.
constexpr int kInside = 8;

// Before the pattern the picture is colour 1 with the texts smoothed into it:
// values nearer the texts' 65 than the base are the texts' own colours.
constexpr int kBase = 1;
constexpr int kTextFrom = 33;

void noGame(uint8_t&) {}

// What one entry shows under one pattern: its text colours and the pattern
// colours under its box (palette indices), and for each text pixel the pair of
// its colour and the colour the pattern gives the same pixel without the letter.
struct EntryColours {
  std::vector<uint8_t> text, pattern;
  std::vector<std::pair<std::pair<uint8_t, uint8_t>, int>> pixelPairs;  // with their counts
};

using PatternColours = std::array<EntryColours, kMenuEntries>;

PatternColours entryColours(uint8_t pattern, const std::vector<uint8_t>& picture) {
  PatternColours out;
  for (int e = 0; e < kMenuEntries; ++e) {
    // The unpatterned value of each pixel: the menu adds (pattern + 100) mod 256
    // with saturation, and nothing it draws reaches 255.
    auto before = [&](int x, int y) {
      const int add = static_cast<uint8_t>(
          backgroundPattern(pattern, static_cast<int16_t>(x - 160), static_cast<int16_t>(y - 100)) +
          100);
      return picture[static_cast<size_t>(y * 320 + x)] - add;
    };
    int x1 = 320, x2 = -1, y1 = 200, y2 = -1;
    for (int y = entryTop(e); y < entryTop(e) + kEntryRows; ++y)
      for (int x = kInside; x < 320 - kInside; ++x)
        if (before(x, y) > kBase) {
          x1 = std::min(x1, x);
          x2 = std::max(x2, x);
          y1 = std::min(y1, y);
          y2 = std::max(y2, y);
        }
    std::array<bool, 256> text{}, behind{};
    std::map<std::pair<uint8_t, uint8_t>, int> pairs;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) {
        const uint8_t shown = picture[static_cast<size_t>(y * 320 + x)];
        const int b = before(x, y);
        if (b >= kTextFrom) {
          text[shown] = true;
          // The colour the same pattern value gives the box's background
          // here: what this text pixel is seen against.
          const auto under = static_cast<uint8_t>(shown - b + kBase);
          ++pairs[{shown, under}];
        } else if (b == kBase) {
          behind[shown] = true;
        }
      }
    for (int i = 0; i < 256; ++i) {
      if (text[static_cast<size_t>(i)])
        out[static_cast<size_t>(e)].text.push_back(static_cast<uint8_t>(i));
      if (behind[static_cast<size_t>(i)])
        out[static_cast<size_t>(e)].pattern.push_back(static_cast<uint8_t>(i));
    }
    out[static_cast<size_t>(e)].pixelPairs.assign(pairs.begin(), pairs.end());
  }
  return out;
}

// The menu's picture for each pattern, drawn by its own build on the headless
// machine with the font of dataDir.
std::vector<std::vector<uint8_t>> menuPictures(const std::string& dataDir) {
  std::vector<std::vector<uint8_t>> pictures;
  pc::headless::Session session;
  const std::string prefix = dataDir.empty() || dataDir.back() == '/' ? dataDir : dataDir + "/";
  const FrontEnd frontEnd{prefix.c_str(), 37, noGame};
  allocateBackBuffer();
  for (int p = 0; p < kMenuPatterns; ++p) {
    buildMenuPicture(frontEnd, static_cast<uint8_t>(p));
    pictures.emplace_back(backBuffer, backBuffer + kScreenBytes);
  }
  freeBackBuffer();
  return pictures;
}

}  // namespace

bool measureMenuContrast(const std::string& dataDir, MenuContrast& c, std::string& error,
                         std::array<int, 3> firstSpans, int spans) {
  const std::string font = (dataDir.empty() ? std::string(".") : dataDir) + "/temp.gly";
  if (!std::filesystem::is_regular_file(font)) {
    error = font + ": cannot open";
    return false;
  }
  std::vector<PatternColours> colours;
  {
    const std::vector<std::vector<uint8_t>> pictures = menuPictures(dataDir);
    for (int p = 0; p < kMenuPatterns; ++p)
      colours.push_back(entryColours(static_cast<uint8_t>(p), pictures[static_cast<size_t>(p)]));
  }
  c = MenuContrast{};
  c.firstSpans = firstSpans;
  c.spans = spans;
  Palette palette{};
  std::array<int, 256> luma{};
  for (int r = firstSpans[0]; r < firstSpans[0] + spans; ++r)
    for (int g = firstSpans[1]; g < firstSpans[1] + spans; ++g)
      for (int b = firstSpans[2]; b < firstSpans[2] + spans; ++b) {
        makeWavePalette(0, 255, 0, 0, 0, r, g, b, PaletteTarget{&palette});
        for (size_t i = 0; i < 256; ++i)
          luma[i] =
              static_cast<int>(std::lround(0.299 * pc::widenDacComponent(palette[3 * i]) +
                                           0.587 * pc::widenDacComponent(palette[3 * i + 1]) +
                                           0.114 * pc::widenDacComponent(palette[3 * i + 2])));
        for (int p = 0; p < kMenuPatterns; ++p) {
          ++c.visits;
          int weakest = 255;
          for (int e = 0; e < kMenuEntries; ++e) {
            const EntryColours& ec = colours[static_cast<size_t>(p)][static_cast<size_t>(e)];
            // The nearest pattern luminance for every luminance, in two sweeps.
            std::array<int, 256> nearest{};
            nearest.fill(1000);
            for (uint8_t i : ec.pattern) nearest[static_cast<size_t>(luma[i])] = 0;
            for (size_t v = 1; v < 256; ++v) nearest[v] = std::min(nearest[v], nearest[v - 1] + 1);
            for (size_t v = 255; v-- > 0;) nearest[v] = std::min(nearest[v], nearest[v + 1] + 1);
            for (uint8_t i : ec.text)
              c.smallestDifference = std::min(
                  c.smallestDifference, static_cast<double>(nearest[static_cast<size_t>(luma[i])]));
            // The median text contrast, from a count per difference.
            std::array<int, 256> count{};
            int total = 0;
            for (const auto& [pair, n] : ec.pixelPairs) {
              count[static_cast<size_t>(std::abs(luma[pair.first] - luma[pair.second]))] += n;
              total += n;
            }
            int median = 0;
            for (int seen = 0; median < 256; ++median) {
              seen += count[static_cast<size_t>(median)];
              if (2 * seen >= total) break;
            }
            if (median < MenuContrast::kLimits[1]) ++c.entryBelow[static_cast<size_t>(e)];
            if (median < c.smallestTextContrast) {
              c.smallestTextContrast = median;
              c.weakestSpans = {r, g, b};
              c.weakestPattern = p;
              c.weakestEntry = e;
            }
            weakest = std::min(weakest, median);
          }
          for (size_t l = 0; l < MenuContrast::kLimits.size(); ++l)
            if (weakest < MenuContrast::kLimits[l]) ++c.visitsBelow[l];
        }
      }
  return true;
}

bool writeMenuVisitPng(const std::string& dataDir, const std::array<int, 3>& spans, int pattern,
                       int scale, const std::string& outPng, std::string& error) {
  const std::vector<std::vector<uint8_t>> pictures = menuPictures(dataDir);
  Palette palette{};
  makeWavePalette(0, 255, 0, 0, 0, spans[0], spans[1], spans[2], PaletteTarget{&palette});
  IndexedImage image{kScreenWidth, kScreenHeight, pictures[static_cast<size_t>(pattern)]};
  return writeIndexedPng(outPng, image, std::vector<uint8_t>(palette.begin(), palette.end()), scale,
                         error);
}

std::string menuContrastReport(const MenuContrast& c) {
  char line[200];
  std::string out;
  auto share = [&](long n) {
    return 100.0 * static_cast<double>(n) / static_cast<double>(c.visits);
  };
  std::snprintf(line, sizeof line,
                "Menu visits measured: %ld (wave lengths %d to %d, %d to %d and %d to %d for "
                "red, green and blue, under each of the %d patterns)\n",
                c.visits, c.firstSpans[0], c.firstSpans[0] + c.spans - 1, c.firstSpans[1],
                c.firstSpans[1] + c.spans - 1, c.firstSpans[2], c.firstSpans[2] + c.spans - 1,
                kMenuPatterns);
  out += line;
  std::snprintf(line, sizeof line,
                "Smallest luminance difference between a text colour of an entry and a pattern "
                "colour under its box: %.0f of 255\n",
                c.smallestDifference);
  out += line;
  std::snprintf(line, sizeof line,
                "Weakest entry (median difference between its text pixels and the pattern "
                "they cover): %.0f of 255, \"%s\" with wave lengths %d, %d, %d and pattern %d\n",
                c.smallestTextContrast, kEntryNames[c.weakestEntry], c.weakestSpans[0],
                c.weakestSpans[1], c.weakestSpans[2], c.weakestPattern);
  out += line;
  for (size_t l = 0; l < MenuContrast::kLimits.size(); ++l) {
    std::snprintf(line, sizeof line, "Visits with an entry below %d: %ld (%.1f %%)\n",
                  MenuContrast::kLimits[l], c.visitsBelow[l], share(c.visitsBelow[l]));
    out += line;
  }
  for (int e = 0; e < kMenuEntries; ++e) {
    std::snprintf(line, sizeof line, "  \"%s\" below %d: %.1f %% of visits\n", kEntryNames[e],
                  MenuContrast::kLimits[1], share(c.entryBelow[static_cast<size_t>(e)]));
    out += line;
  }
  return out;
}

bool runMenuContrast(const std::string& dataDir, const std::string& outPng, int scale,
                     std::string& error) {
  MenuContrast contrast;
  if (!measureMenuContrast(dataDir, contrast, error)) return false;
  std::fputs(menuContrastReport(contrast).c_str(), stdout);
  return outPng.empty() || writeMenuVisitPng(dataDir, contrast.weakestSpans,
                                             contrast.weakestPattern, scale, outPng, error);
}

}  // namespace wormdata
