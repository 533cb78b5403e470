// The briefings, the retry and ending screens and the welcome screen, each run
// on the headless machine over the fixture game directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "gfxcore/figures.h"
#include "gfxcore/palette.h"
#include "gfxcore/primitives.h"
#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "storyfixture.h"
#include "wormgame/briefing.h"
#include "wormgame/endscreens.h"
#include "wormgame/welcome.h"

namespace {

using story::countColour;
using story::GameDirectory;
using story::Machine;

std::vector<uint8_t> displayCopy() { return std::vector<uint8_t>(display, display + kScreenBytes); }

// True when the two pictures agree over rows y1 .. y2.
bool sameRows(const uint8_t* a, const uint8_t* b, int y1, int y2) {
  return std::equal(a + y1 * 320, a + (y2 + 1) * 320, b + y1 * 320);
}

// ---- Briefings --------------------------------------------------------------------------

TEST(Briefing, levelsWithoutOneReturnAtOnceAndDrawNothing) {
  GameDirectory dir;
  dir.remove("zrvdata/temp.gly");  // a briefing that read the font would stop the run
  Machine machine;
  for (int level :
       {3, 6, 10, 11, 14, 15, 17, 18, 20, 22, 23, 24, 25, 26, 28, 30, 31, 33, 35, 36, 39, 40}) {
    EXPECT_EQ(pc::headless::exitCodeOf([&] { showBriefing(static_cast<uint8_t>(level)); }), -1)
        << level;
  }
  EXPECT_DOUBLE_EQ(pc::headless::nowMs(), 0.0);
  EXPECT_EQ(countColour(display, 0, 0, 0, 319, 199), kScreenBytes);
}

TEST(Briefing, secretLevelAlwaysLeansItsWormByMinusTen) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    GameDirectory dir;
    Machine machine({}, seed);
    showBriefing(0);
    std::vector<uint8_t> expected(65536, 0);
    drawWormRinged(125, 84, 12, 5, 100, -10, 60, 27, expected.data());
    // The lines stand at rows 38 .. 60; below them the display is the figure alone.
    EXPECT_TRUE(sameRows(display, expected.data(), 61, 199)) << "seed " << seed;
    EXPECT_GT(countColour(display, 42, 5, 38, 250, 46), 0);
    EXPECT_GT(countColour(display, 42, 5, 52, 250, 60), 0);
    // "YOU ARE SO GOOD" and "SECRET LEVEL": 27 characters at 100 ms.
    EXPECT_DOUBLE_EQ(pc::headless::nowMs(), 2700.0);
  }
}

TEST(Briefing, otherLevelsLeanTheirWormByARandomAmountWithinTheirBound) {
  std::set<int> seen;
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    GameDirectory dir;
    Machine machine({}, seed);
    showBriefing(12);  // drawWormRound, -5 .. 5, colours 30 and 113
    int matches = 0;
    for (int16_t amplitude = -12; amplitude <= 12; ++amplitude) {
      std::vector<uint8_t> candidate(65536, 0);
      drawWormRound(125, 84, 12, 5, 100, amplitude, 30, 113, candidate.data());
      if (sameRows(display, candidate.data(), 42, 199)) {
        ++matches;
        seen.insert(amplitude);
        EXPECT_LE(std::abs(amplitude), 5);
      }
    }
    EXPECT_EQ(matches, 1) << "seed " << seed;
  }
  EXPECT_GE(seen.size(), 3u);
}

// Every standard briefing, against its row of the briefing table: the figure's
// style, colours and lean (drawn as Random(2 bound + 1) - bound), the rows and
// colours of its lines, and their length in typing time (100 ms a character).
TEST(Briefing, eachStandardBriefingDrawsItsFigureAndTypesItsLinesInTheirRowsAndColours) {
  enum Style { Ringed, Round, Cone };
  struct Line {
    int y;
    uint8_t colour;
    int length;
  };
  struct Row {
    uint8_t level;
    Style style;
    int bound;  // 0: the fixed lean -10
    uint8_t body, eyes;
    std::vector<Line> lines;
  };
  const std::vector<Row> table = {
      {0, Ringed, 0, 60, 27, {{38, 42, 15}, {52, 42, 12}}},
      {2, Ringed, 10, 177, 97, {{32, 120, 17}, {44, 70, 16}, {56, 70, 18}}},
      {4, Ringed, 10, 163, 20, {{33, 135, 16}}},
      {5, Ringed, 10, 163, 20, {{33, 150, 14}, {44, 152, 15}}},
      {8, Ringed, 10, 163, 20, {{33, 116, 18}}},
      {9, Cone, 10, 113, 113, {{33, 220, 19}}},
      {12, Round, 5, 30, 113, {{33, 191, 14}}},
      {13, Round, 5, 30, 113, {{33, 191, 11}}},
      {16, Round, 5, 30, 30, {{33, 30, 24}}},
      {19, Cone, 5, 178, 30, {{33, 177, 12}}},
      {21, Cone, 5, 97, 118, {{33, 110, 20}, {44, 110, 21}}},
      {29, Round, 5, 56, 30, {{33, 110, 11}, {44, 110, 12}}},
      {32, Ringed, 5, 97, 56, {{33, 110, 8}, {44, 110, 12}}},
      {34, Ringed, 5, 97, 56, {{33, 110, 22}}},
      {37, Ringed, 5, 97, 100, {{33, 110, 10}, {44, 110, 19}}},
  };
  for (const Row& row : table) {
    for (uint32_t seed : {3u, 11u}) {
      GameDirectory dir;
      Machine machine({}, seed);
      seedRandom(seed);
      const int amplitude =
          row.bound == 0
              ? -10
              : static_cast<int>(Random(static_cast<uint16_t>(2 * row.bound + 1))) - row.bound;
      seedRandom(seed);
      showBriefing(row.level);
      std::vector<uint8_t> figure(65536, 0);
      const auto a = static_cast<int16_t>(amplitude);
      switch (row.style) {
        case Ringed:
          drawWormRinged(125, 84, 12, 5, 100, a, row.body, row.eyes, figure.data());
          break;
        case Round: drawWormRound(125, 84, 12, 5, 100, a, row.body, row.eyes, figure.data()); break;
        case Cone: drawWormCone(125, 84, 12, 5, 100, a, row.body, row.eyes, figure.data()); break;
      }
      const std::string where =
          "level " + std::to_string(row.level) + " seed " + std::to_string(seed);
      // Each pixel is the figure's, or the colour of a line whose rows and columns hold
      // it (bold glyphs reach one pixel right and below).
      std::vector<int> lit(row.lines.size(), 0);
      int stray = 0;
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
          const uint8_t p = display[y * 320 + x];
          if (p == figure[static_cast<size_t>(y * 320 + x)]) continue;
          bool inLine = false;
          for (size_t i = 0; i < row.lines.size(); ++i) {
            const Line& l = row.lines[i];
            if (p == l.colour && y >= l.y && y <= l.y + 8 && x >= 5 && x <= 251) {
              ++lit[i];
              inLine = true;
              break;
            }
          }
          stray += !inLine;
        }
      }
      EXPECT_EQ(stray, 0) << where;
      for (size_t i = 0; i < row.lines.size(); ++i) EXPECT_GT(lit[i], 0) << where << " line " << i;
      int characters = 0;
      for (const Line& l : row.lines) characters += l.length;
      EXPECT_DOUBLE_EQ(pc::headless::nowMs(), 100.0 * characters) << where;
    }
  }
}

TEST(Briefing, captionLevelsWriteOneLineAtRow33WithoutTyping) {
  struct Case {
    uint8_t level;
    uint8_t colour;
  };
  for (Case c : {Case{7, 90}, Case{38, 100}}) {
    GameDirectory dir;
    Machine machine;
    showBriefing(c.level);
    EXPECT_DOUBLE_EQ(pc::headless::nowMs(), 0.0);
    const int inLine = countColour(display, c.colour, 5, 33, 250, 41);
    EXPECT_GT(inLine, 0) << int(c.level);
    EXPECT_EQ(countColour(display, c.colour, 0, 0, 319, 199), inLine) << int(c.level);
    EXPECT_EQ(countColour(display, 0, 0, 0, 319, 199) + inLine, kScreenBytes);
  }
}

TEST(Briefing, aKeyPressedWhileTypingSilencesTheRemainingLines) {
  GameDirectory dir;
  Machine machine({story::keyAt(150, "a")});
  showBriefing(2);
  EXPECT_GT(countColour(display, 120, 5, 32, 250, 40), 0);
  EXPECT_EQ(countColour(display, 70, 0, 0, 319, 199), 0);
  EXPECT_DOUBLE_EQ(pc::headless::nowMs(), 1700.0);  // "NOW YOU CAN START" alone
  EXPECT_TRUE(pc::keyPressed());
}

TEST(Briefing, missingFontPaletteOrFramePictureStopsWithError2) {
  struct Case {
    const char* file;
    uint8_t level;
  };
  for (Case c : {Case{"zrvdata/temp.gly", 2}, Case{"zrvdata/temp.gly", 38},
                 Case{"zrvdata/zorpal.pal", 1}, Case{"zrvdata/temp.tmp", 1}}) {
    GameDirectory dir;
    dir.remove(c.file);
    Machine machine({story::keyAt(1, "a")});  // the key skips the typing
    EXPECT_EQ(pc::headless::exitCodeOf([&] { showBriefing(c.level); }), 2) << c.file;
  }
}

// The five-worm scene of level 1, looked at just before its frame picture replaces it.
TEST(Briefing, firstMissionSceneTypesEachLineByItsOwnWormThenShowsTheFramePicture) {
  double total = 0;
  {
    GameDirectory dir;
    Machine machine;
    showBriefing(1);
    total = pc::headless::nowMs();
    EXPECT_EQ(countColour(display, story::kFrameColour, 0, 0, 319, 199), kScreenBytes);
  }
  // 100 characters typed at 100 ms each, after the fades and the 108 rising steps.
  EXPECT_GT(total, 10000 + 108 * 12);
  GameDirectory dir;
  Machine machine({story::snapAt(static_cast<uint64_t>(total) - 60, "scene.raw")});
  showBriefing(1);
  pc::headless::writePng("end.png");
  const std::vector<uint8_t> raw = story::readRaw("scene.raw");
  ASSERT_EQ(raw.size(), 64000u + 768u);
  for (int k = -2; k <= 2; ++k) {
    const int y = 32 + 14 * k;
    const auto colour = static_cast<uint8_t>(188 + 16 * k);
    EXPECT_GT(countColour(raw.data(), colour, 0, y, 319, y + 8), 0) << k;
    for (int other = -2; other <= 2; ++other) {
      if (other == k) continue;
      EXPECT_EQ(countColour(raw.data(), static_cast<uint8_t>(188 + 16 * other), 0, y, 319, y + 8),
                0);
    }
  }
  // The backdrop is pattern 1 over 62: at (0, 0) it is (99 + 159) mod 4 + 62.
  EXPECT_EQ(raw[0], 64);
  EXPECT_EQ(raw[80 * 320 + 155], 90);
  EXPECT_EQ(raw[80 * 320 + 165], 90);
  // The headless worm has risen in front of the middle worm, at x 155 .. 194.
  int body = 0;
  for (int x = 155; x <= 194; ++x) {
    for (int y = 110; y <= 199; ++y) body += raw[y * 320 + x] >= 66 && raw[y * 320 + x] <= 100;
  }
  EXPECT_GT(body, 500);
}

TEST(Briefing, wellDoneCaptionsComeUpFromBlackBeforeTheSceneCoversThem) {
  double fadeOut = 0;
  {
    GameDirectory dir;
    Machine machine;
    fadeToBlack(2);
    fadeOut = pc::headless::nowMs();
  }
  GameDirectory dir;
  Machine machine({story::snapAt(static_cast<uint64_t>(fadeOut) + 1, "captions.raw"),
                   story::keyAt(static_cast<uint64_t>(fadeOut) + 2000, "a")});
  showBriefing(27);
  const std::vector<uint8_t> raw = story::readRaw("captions.raw");
  ASSERT_EQ(raw.size(), 64000u + 768u);
  const int all = kScreenBytes - countColour(raw.data(), 0, 0, 0, 319, 199);
  const int big = 320 * 34 - countColour(raw.data(), 0, 0, 77, 319, 110);
  const int small = 320 * 26 - countColour(raw.data(), 0, 0, 157, 319, 182);
  EXPECT_GT(big, small);
  EXPECT_GT(small, 0);
  EXPECT_EQ(big + small, all);
  // Afterwards the frame picture stands, the typed lines having been skipped by the key.
  EXPECT_EQ(countColour(display, story::kFrameColour, 0, 0, 319, 199), kScreenBytes);
}

// ---- Retry screen ---------------------------------------------------------------------

TEST(RetryRemark, tableOfRemarksKeepsTheLongOnesWhole) {
  EXPECT_EQ(retryRemark(0), "Try again");
  EXPECT_EQ(retryRemark(4), "You can do it dorrel");
  EXPECT_EQ(retryRemark(7), "energy is a form of mass");
  EXPECT_EQ(retryRemark(11), "mass is a form of energy");
  EXPECT_EQ(retryRemark(12), "ask me about dusk tangelo");
  EXPECT_EQ(retryRemark(13), "worms have spelling mistakes");
  EXPECT_EQ(retryRemark(14), "asta lvista");
  EXPECT_EQ(retryRemark(16), "space is discrete");
  for (int r = 17; r <= 31; ++r) EXPECT_EQ(retryRemark(r), "") << r;
}

TEST(RetryScreen, writesTheDrawnRemarkOrNothingAndWaitsForAKeyWithoutReadingIt) {
  bool sawRemark = false, sawEmpty = false;
  for (uint32_t seed = 1; seed <= 40 && !(sawRemark && sawEmpty); ++seed) {
    GameDirectory dir;
    Machine machine({story::keyAt(700, "a")}, seed);
    seedRandom(seed);
    const std::string remark = retryRemark(Random(32));
    seedRandom(seed);
    showRetryScreen();
    EXPECT_DOUBLE_EQ(pc::headless::nowMs(), 700.0);
    ASSERT_TRUE(pc::keyPressed());
    EXPECT_EQ(pc::readKey(), 'a');
    const int lit = countColour(display, 120, 0, 0, 319, 199);
    if (remark.empty()) {
      sawEmpty = true;
      EXPECT_EQ(lit, 0);
    } else {
      sawRemark = true;
      EXPECT_GT(lit, 0) << remark;
      EXPECT_EQ(countColour(display, 120, 5, 30, 250, 39), lit) << remark;
    }
  }
  EXPECT_TRUE(sawRemark);
  EXPECT_TRUE(sawEmpty);
}

TEST(RetryScreen, aKeyAlreadyWaitingEndsTheWaitAtOnce) {
  GameDirectory dir;
  Machine machine;
  pc::headless::typeKey(story::key("Esc"));
  showRetryScreen();
  EXPECT_DOUBLE_EQ(pc::headless::nowMs(), 0.0);
  EXPECT_TRUE(pc::keyPressed());
}

// ---- Ending ---------------------------------------------------------------------------

// The ending once with its lines typed and once silenced by a key from the start.
struct EndingRun {
  std::vector<uint8_t> picture;
  double ms = 0;
};

EndingRun runEnding(const std::vector<pc::headless::ScriptEvent>& events, bool keyFirst) {
  GameDirectory dir;
  Machine machine(events, 5);
  if (keyFirst) pc::headless::typeKey(story::key("a"));
  showEnding();
  return {displayCopy(), pc::headless::nowMs()};
}

TEST(Ending, typesFiveLinesOverCaptionsGroundAndTwoWorms) {
  const EndingRun typed = runEnding({}, false);
  const EndingRun silent = runEnding({}, true);
  // 87 characters at 100 ms make the whole difference in time...
  EXPECT_DOUBLE_EQ(typed.ms - silent.ms, 8700.0);
  // ...and in the picture: only the lines differ, in their colours and rows.
  int rowsA = 0, rowsB = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const size_t i = static_cast<size_t>(y * 320 + x);
      if (typed.picture[i] == silent.picture[i]) continue;
      if (y >= 10 && y <= 29) {
        ASSERT_EQ(typed.picture[i], 20) << x << "," << y;
        ++rowsA;
      } else if (y >= 40 && y <= 70) {
        ASSERT_EQ(typed.picture[i], 48) << x << "," << y;
        ++rowsB;
      } else {
        FAIL() << "changed outside the lines at " << x << "," << y;
      }
    }
  }
  EXPECT_GT(rowsA, 0);
  EXPECT_GT(rowsB, 0);
  // Speckled ground along the bottom, where the worms (x 25 .. 75, 232 .. 288) leave it,
  // and the pupils of both worms.
  for (int y = 170; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if ((x >= 25 && x <= 75) || (x >= 232 && x <= 288)) continue;
      const uint8_t p = silent.picture[static_cast<size_t>(y * 320 + x)];
      ASSERT_TRUE(p >= 177 && p <= 192) << x << "," << y;
    }
  }
  for (int x : {42, 58, 252, 268}) EXPECT_EQ(silent.picture[46 * 320 + x], 90) << x;
}

TEST(Ending, aKeyDuringTheFirstLineSilencesTheOtherFour) {
  const EndingRun silent = runEnding({}, true);
  const EndingRun cut =
      runEnding({story::keyAt(static_cast<uint64_t>(silent.ms) + 50, "a")}, false);
  EXPECT_DOUBLE_EQ(cut.ms - silent.ms, 2500.0);  // "you are probably the best"
  for (int y = 0; y < 200; ++y) {
    if (y >= 10 && y <= 18) continue;
    ASSERT_TRUE(std::equal(cut.picture.begin() + y * 320, cut.picture.begin() + (y + 1) * 320,
                           silent.picture.begin() + y * 320))
        << "row " << y;
  }
  EXPECT_GT(countColour(cut.picture.data(), 20, 0, 10, 319, 18), 0);
}

// ---- Welcome screen -------------------------------------------------------------------

TEST(Welcome, paintsTheLandscapeRaisesTheWormAndTypesTheGreeting) {
  GameDirectory dir;
  Machine machine;
  welcomeScreen();
  pc::headless::writePng("welcome.png");
  // Greeting: three lines from (20, 20), two from (200, 25), the second after a space.
  for (int y : {20, 31, 42}) EXPECT_EQ(getPixel(20, static_cast<int16_t>(y), display), 10) << y;
  EXPECT_EQ(getPixel(200, 36, display), 10);
  EXPECT_EQ(getPixel(211, 25, display), 10);
  EXPECT_EQ(getPixel(200, 25, display), 147 - 25 / 2);  // the sky behind the space
  // Last frame: head at (160, 32) with radius 23, pupils 9 to each side and 8 up.
  EXPECT_EQ(getPixel(151, 24, display), 90);
  EXPECT_EQ(getPixel(169, 24, display), 90);
  // Sky from 147 down to 113, the sun's centre, the valley floor, the textured ground.
  EXPECT_EQ(getPixel(300, 0, display), 147);
  EXPECT_EQ(getPixel(300, 69, display), 113);
  EXPECT_EQ(getPixel(20, 20, backBuffer), 30 + 16);
  EXPECT_EQ(getPixel(100, 199, display), 3);
  const std::set<uint8_t> ground = {186, 188, 190, 192};
  for (int x : {0, 40, 86, 234, 319}) {
    EXPECT_TRUE(ground.count(getPixel(static_cast<int16_t>(x), 199, display))) << x;
  }
  // Palette: the file, the blue ramp from 112, entries 81 and 82 white, and shown as it is.
  const uint8_t* dac = pc::headless::dac();
  for (int e : {81, 82, 160}) {
    EXPECT_EQ(dac[3 * e], 63);
    EXPECT_EQ(dac[3 * e + 1], 63);
    EXPECT_EQ(dac[3 * e + 2], 63);
  }
  EXPECT_EQ(dac[3 * 113 + 2], 3);
  EXPECT_TRUE(std::equal(workPalette.begin(), workPalette.end(), dac));
}

// The first frame, shown as the palette comes up: the landscape of the formulas and
// the worm of frame 2 (head row 56, radius 5) leaning by nearest(2 sin 2) = 2.
TEST(Welcome, firstFrameShowsTheLandscapeAndTheSmallWormLeaningByTwo) {
  GameDirectory dir;
  Machine machine;
  showWelcomeLandscape();
  const std::vector<uint8_t> shown = displayCopy();
  EXPECT_TRUE(std::equal(shown.begin(), shown.end(), backBuffer));
  std::vector<uint8_t> expected(shown);
  for (int y = 0; y < 200; ++y) {
    for (int x = 60; x <= 260; ++x) {
      uint8_t p = 3;
      if (y < 70) {
        p = static_cast<uint8_t>(147 - y / 2);
      } else if (x <= 150 - (y - 70) / 2 || x >= (y - 70) / 2 + 170) {
        p = static_cast<uint8_t>(192 - 2 * wobble(3, static_cast<uint16_t>(320 * y + x)));
      }
      expected[static_cast<size_t>(y * 320 + x)] = p;
    }
  }
  expected.resize(65536, 0);
  std::vector<uint8_t> other(expected);
  drawWormRound(160, 56, 5, 4, 1, 2, 59, 97, expected.data());
  drawWormRound(160, 56, 5, 4, 1, 5, 59, 97, other.data());
  ASSERT_FALSE(
      sameRows(expected.data(), other.data(), 0, 199));  // a lean of 5 would look different
  for (int y = 0; y < 200; ++y) {
    ASSERT_TRUE(sameRows(shown.data(), expected.data(), y, y)) << "row " << y;
  }
}

TEST(Welcome, aKeyBeforeTheGreetingSilencesItAndIsDiscarded) {
  GameDirectory dir;
  Machine machine({story::keyAt(10, "a")});
  welcomeScreen();
  // Colour 10 can occur in the worm's dark mouth inside the window, never outside it.
  EXPECT_EQ(countColour(display, 10, 0, 0, 129, 199) + countColour(display, 10, 191, 0, 319, 199),
            0);
  EXPECT_FALSE(pc::keyPressed());
}

TEST(Welcome, eightFramesHoldTwentyTimesTheSpeedFactorEach) {
  for (double factor : {1.2, 9.8}) {
    GameDirectory dir;
    Machine machine;
    showWelcomeLandscape();
    frameDelayFactor = factor;
    const double start = pc::headless::nowMs();
    animateWelcomeWorm();
    EXPECT_DOUBLE_EQ(pc::headless::nowMs() - start, 8 * (factor == 1.2 ? 24.0 : 196.0));
  }
}

TEST(Welcome, missingPaletteOrFontStopsWithError2) {
  for (const char* file : {"zrvdata/zorpal.pal", "zrvdata/temp.gly"}) {
    GameDirectory dir;
    dir.remove(file);
    Machine machine;
    EXPECT_EQ(pc::headless::exitCodeOf([] { welcomeScreen(); }), 2) << file;
  }
}

}  // namespace
