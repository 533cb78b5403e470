// The program frame, the random generator and the scaled pause.
#include "gfxcore/programframe.h"

#include <algorithm>
#include <vector>

#include "gfxcore/font.h"
#include "gfxcore/palette.h"
#include "machine.h"
#include "platform/pc.h"

namespace {

using Frame = MachineTest;

TEST(RandomGenerator, IsTheLinearCongruentialSequence) {
  seedRandom(1);
  // seed 134775814: 134775814 * 100 >> 32 = 3.
  EXPECT_EQ(Random(100), 3);
  uint32_t seed = 134775814u;
  for (int i = 0; i < 50; ++i) {
    seed = seed * 134775813u + 1u;
    const auto expected = static_cast<uint16_t>((static_cast<uint64_t>(seed) * 1000) >> 32);
    ASSERT_EQ(Random(1000), expected) << i;
  }
}

TEST(RandomGenerator, StaysInRangeAndRepeatsForTheSameSeed) {
  seedRandom(12345);
  std::vector<uint16_t> first;
  std::vector<int> seen(6, 0);
  for (int i = 0; i < 600; ++i) {
    const uint16_t r = Random(6);
    ASSERT_LT(r, 6);
    ++seen[r];
    first.push_back(r);
  }
  for (int count : seen) EXPECT_GT(count, 50);
  seedRandom(12345);
  for (uint16_t r : first) ASSERT_EQ(Random(6), r);
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(1), 0);
}

TEST_F(Frame, ScaledDelayRoundsHalvesUp) {
  struct Case {
    double factor, k, expectedMs;
  };
  for (const Case& c : {Case{1.2, 80, 96}, Case{1.0, 2.5, 3}, Case{1.2, 0, 0}, Case{0.5, 5, 3}}) {
    frameDelayFactor = c.factor;
    const double start = pc::headless::nowMs();
    scaledDelay(c.k);
    EXPECT_DOUBLE_EQ(pc::headless::nowMs() - start, c.expectedMs) << c.factor << " x " << c.k;
  }
  frameDelayFactor = 1.2;
}

// What the set-up and the body of a program see.
struct Seen {
  int setupMode = -1, bodyMode = -1;
  bool setupHasBuffer = false, bodyHasBuffer = false;
  int order = 0, setupAt = 0, bodyAt = 0;
};
Seen seen;

TEST_F(Frame, RunsSetupAndBodyInGraphicsModeAndEndsInTextMode) {
  seen = Seen{};
  const int code = runProgramFrame(
      [] {
        seen.setupAt = ++seen.order;
        seen.setupMode = pc::headless::currentMode();
        seen.setupHasBuffer = backBuffer != nullptr;
        backBuffer[65535] = 1;  // the whole block is the buffer's
      },
      [] {
        seen.bodyAt = ++seen.order;
        seen.bodyMode = pc::headless::currentMode();
        seen.bodyHasBuffer = backBuffer != nullptr;
      });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(seen.setupAt, 1);
  EXPECT_EQ(seen.bodyAt, 2);
  EXPECT_EQ(seen.setupMode, 0x13);
  EXPECT_EQ(seen.bodyMode, 0x13);
  EXPECT_TRUE(seen.setupHasBuffer);
  EXPECT_TRUE(seen.bodyHasBuffer);
  EXPECT_EQ(pc::headless::currentMode(), 0x03);
  EXPECT_EQ(backBuffer, nullptr) << "the buffer is given back";
}

TEST_F(Frame, FileFailureInTheBodyEndsTheRunInGraphicsMode) {
  const int code = pc::headless::exitCodeOf([] {
    runProgramFrame(nullptr, [] {
      pc::DosFile file;
      pc::dosOpenRead(file, "mapedit.dat");
    });
  });
  EXPECT_EQ(code, 2);
  EXPECT_EQ(pc::headless::currentMode(), 0x13) << "the text mode is not restored";
}

// What the second run's body finds.
struct FoundAtStart {
  bool freshBuffer = false;
  bool darkPalette = false;
  double factor = 0;
  uint16_t firstDraw = 0;
  uint8_t glyphFiveWidth = 0;
};
FoundAtStart found;

// A run leaves a font of two glyphs, a palette, a speed and a seed of its own, and
// ends by a run-time error with its buffer still allocated; the next run's frame
// starts from the state of a fresh process all the same.
TEST_F(Frame, ANewRunStartsFromTheStateOfAFreshProcess) {
  writeFile("two.gly", std::vector<uint8_t>(16, 0xFF));
  const int first = pc::headless::exitCodeOf([] {
    runProgramFrame(nullptr, [] {
      loadFont("two.gly", 0, 0, backBuffer);
      workPalette.fill(9);
      frameDelayFactor = 3;
      seedRandom(99);
      pc::DosFile file;
      pc::dosOpenRead(file, "missing.dat");
    });
  });
  ASSERT_EQ(first, 2);

  found = FoundAtStart{};
  runProgramFrame(nullptr, [] {
    found.freshBuffer = backBuffer != nullptr && std::all_of(backBuffer, backBuffer + 65536,
                                                             [](uint8_t b) { return b == 0; });
    found.darkPalette =
        std::all_of(workPalette.begin(), workPalette.end(), [](uint8_t c) { return c == 0; });
    found.factor = frameDelayFactor;
    found.firstDraw = Random(1000);
    // Glyph 5 ("e"), past the two of the last font, is read from the strip again.
    putPixel(5, 3, 1, backBuffer);
    found.glyphFiveWidth = glyphWidth('e', 0, 0, backBuffer);
  });
  EXPECT_TRUE(found.freshBuffer);
  EXPECT_TRUE(found.darkPalette);
  EXPECT_EQ(found.factor, 1.2);
  EXPECT_EQ(found.firstDraw, 0);  // seed 0: the next seed is 1, and 1 * 1000 >> 32 is 0
  EXPECT_EQ(found.glyphFiveWidth, 3);
}

}  // namespace
