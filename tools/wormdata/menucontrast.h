// How well the main menu's entries stand out from the pattern behind them: the
// menu picture built by the menu's own code for each of the nine patterns, and
// for every wave palette a visit can draw, the luminance of the entries' text
// against the pattern under their boxes.
#pragma once

#include <array>
#include <string>

namespace wormdata {

inline constexpr int kMenuEntries = 5;  // "start game" .. "exit"
inline constexpr int kMenuPatterns = 9;
// A visit draws each of the three wave lengths as Random(50) + 14.
inline constexpr int kFirstSpan = 14, kSpans = 50;

// Luminance is 0.299 R + 0.587 G + 0.114 B of the colour's 8-bit components
// (0 .. 255). Per visit (wave lengths and pattern) and entry:
// - the smallest difference between any text colour of the entry and any pattern
//   colour under its box;
// - the contrast of the entry's text: the median, over its text pixels, of the
//   difference between the pixel and the pattern colour the same pixel shows
//   without the letter.
struct MenuContrast {
  long visits = 0;
  std::array<int, 3> firstSpans{kFirstSpan, kFirstSpan, kFirstSpan};
  int spans = kSpans;
  // Over all visits and entries.
  double smallestDifference = 255;
  double smallestTextContrast = 255;
  // The wave lengths and pattern of the visit with the weakest entry, and which.
  std::array<int, 3> weakestSpans{};
  int weakestPattern = 0, weakestEntry = 0;
  // Visits in which some entry's text contrast lies below each of these limits.
  static constexpr std::array<int, 3> kLimits{8, 16, 32};
  std::array<long, 3> visitsBelow{};
  // The same per entry, for the middle limit.
  std::array<long, kMenuEntries> entryBelow{};
};

// Measures over every wave palette a visit draws (50 x 50 x 50 wave lengths, or
// `spans` wave lengths from `firstSpans` on for red, green and blue) and every
// pattern, with the font of dataDir. Needs no display: it runs the menu's
// drawing on the headless machine. False with error set when the font is missing.
bool measureMenuContrast(const std::string& dataDir, MenuContrast& result, std::string& error,
                         std::array<int, 3> firstSpans = {kFirstSpan, kFirstSpan, kFirstSpan},
                         int spans = kSpans);

std::string menuContrastReport(const MenuContrast& c);

// The menu picture of one visit (wave lengths and pattern) as a PNG, each pixel
// enlarged to scale x scale.
bool writeMenuVisitPng(const std::string& dataDir, const std::array<int, 3>& spans, int pattern,
                       int scale, const std::string& outPng, std::string& error);

// The command: the report on standard output and, when outPng is not empty, the
// picture of the visit with the weakest entry.
bool runMenuContrast(const std::string& dataDir, const std::string& outPng, int scale,
                     std::string& error);

}  // namespace wormdata
