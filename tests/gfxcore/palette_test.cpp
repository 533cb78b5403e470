// DAC access, palette files and the fades' end states and timing.
#include "gfxcore/palette.h"

#include "machine.h"
#include "platform/pc.h"

namespace {

using Palettes = MachineTest;

// Drives the palette routines against the emulated DAC and compares the 768 bytes of the DAC and
// of workPalette before and after. workPalette is the fades' goal and the DAC is their running
// state, so a test sets both, calls one routine, then checks which of the two changed. The fixture
// resets the program state before each test, since both are shared by the whole program. Timing is
// measured on the headless clock against the length of one frame, about 14.27 ms at 70.09 Hz.
constexpr double kFrameMs = 1000.0 / 70.09;

// Returns a copy, so a snapshot taken before a call stays put while the DAC changes.
std::vector<uint8_t> dacNow() { return {pc::headless::dac(), pc::headless::dac() + 768}; }

// Needs at least 768 values, as the indexing is unchecked. Entry e takes bytes 3e to 3e + 2.
void writeWholeDac(const std::vector<uint8_t>& colours) {
  for (int e = 0; e < 256; ++e) {
    const auto i = static_cast<size_t>(e * 3);
    writeDacEntry(static_cast<uint8_t>(e), colours[i], colours[i + 1], colours[i + 2]);
  }
}

// A palette using every value 0..63 in every component.
std::vector<uint8_t> rampPalette(int offset) {
  std::vector<uint8_t> p(768);
  // 7 shares no factor with 64, so 64 neighbouring bytes hold each value once. From one colour to
  // the next a component moves by 21, also odd, so red, green and blue each run through the full
  // range.
  for (size_t i = 0; i < 768; ++i)
    p[i] = static_cast<uint8_t>((i * 7 + static_cast<size_t>(offset)) % 64);
  return p;
}

// p must not be longer than workPalette, because the copy has no bounds check.
void setWorkPalette(const std::vector<uint8_t>& p) {
  std::copy(p.begin(), p.end(), workPalette.begin());
}

std::vector<uint8_t> work() { return {workPalette.begin(), workPalette.end()}; }

TEST_F(Palettes, DacEntriesRoundTripThroughThePorts) {
  writeDacEntry(200, 1, 2, 63);
  uint8_t r = 0, g = 0, b = 0;
  readDacEntry(200, r, g, b);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(g, 2);
  EXPECT_EQ(b, 63);
  // The raw DAC is indexed by component: entry 200 starts at 200 * 3 = 600, and its blue is at
  // 602.
  EXPECT_EQ(pc::headless::dac()[600], 1);
  EXPECT_EQ(pc::headless::dac()[602], 63);
}

TEST_F(Palettes, LoadersReadSevenHundredSixtyEightBytes) {
  std::vector<uint8_t> file = rampPalette(3);
  file.push_back(99);  // a 769th byte is never read
  writeFile("zorpal.pal", file);
  file.pop_back();

  const std::vector<uint8_t> dacBefore = dacNow();
  loadPalette("zorpal.pal");
  EXPECT_EQ(work(), file);
  EXPECT_EQ(dacNow(), dacBefore) << "loadPalette leaves the DAC alone";

  // A uniform 5 differs from the file's ramp, so a stray write to workPalette would show.
  setWorkPalette(std::vector<uint8_t>(768, 5));
  loadPaletteToDac("zorpal.pal");
  EXPECT_EQ(dacNow(), file);
  EXPECT_EQ(work(), std::vector<uint8_t>(768, 5)) << "loadPaletteToDac leaves workPalette alone";

  writeWholeDac(rampPalette(11));
  readDacPalette();
  EXPECT_EQ(work(), rampPalette(11));
}

TEST_F(Palettes, FileFailuresStopTheProgram) {
  writeFile("short.pal", std::vector<uint8_t>(767, 1));
  EXPECT_EQ(pc::headless::exitCodeOf([] { loadPalette("missing.pal"); }), 2);
  EXPECT_EQ(pc::headless::exitCodeOf([] { loadPalette("short.pal"); }), 100);
  EXPECT_EQ(pc::headless::exitCodeOf([] { loadPaletteToDac("short.pal"); }), 100);
  EXPECT_EQ(pc::headless::exitCodeOf([] { loadPalette("short.pal"); }), 100);
}

TEST_F(Palettes, BlackOutThenFadeUpReachesTheWorkPalette) {
  setWorkPalette(rampPalette(0));
  writeWholeDac(rampPalette(30));
  // The black-out has to come first: fadeUpToPalette only raises components, so those of the
  // offset 30 ramp that lie above the goal would otherwise stay too bright.
  blackOutPalette();
  EXPECT_EQ(dacNow(), std::vector<uint8_t>(768, 0));
  fadeUpToPalette(1);
  EXPECT_EQ(dacNow(), rampPalette(0));
  EXPECT_EQ(work(), rampPalette(0)) << "fades leave workPalette unchanged";
}

TEST_F(Palettes, FadeUpNeverLowersBrighterComponents) {
  std::vector<uint8_t> target(768, 20);
  setWorkPalette(target);
  std::vector<uint8_t> start(768, 0);
  start[0] = 63;  // above the target: left alone
  start[1] = 20;  // equal: left alone
  start[2] = 19;  // below: raised
  writeWholeDac(start);
  fadeUpToPalette(1);
  const std::vector<uint8_t> end = dacNow();
  EXPECT_EQ(end[0], 63);
  EXPECT_EQ(end[1], 20);
  EXPECT_EQ(end[2], 20);
  EXPECT_EQ(end[3], 20);
}

TEST_F(Palettes, FadeToPaletteSettlesFromBothSides) {
  setWorkPalette(rampPalette(0));
  // The offsets differ by 32 modulo 64, so each component starts exactly 32 away from its goal,
  // half of them above and half below.
  writeWholeDac(rampPalette(32));  // brighter in some components, darker in others
  fadeToPalette(1);
  EXPECT_EQ(dacNow(), rampPalette(0));

  std::vector<uint8_t> extremes(768);
  // Neighbouring components move in opposite directions over the full distance of 63, the longest
  // way the 64 steps of a fade must cover.
  for (size_t i = 0; i < 768; ++i) extremes[i] = (i % 2) ? 63 : 0;
  std::vector<uint8_t> opposite(768);
  for (size_t i = 0; i < 768; ++i) opposite[i] = (i % 2) ? 0 : 63;
  setWorkPalette(extremes);
  writeWholeDac(opposite);
  fadeToPalette(1);
  EXPECT_EQ(dacNow(), extremes);
}

TEST_F(Palettes, FadeToBlackEndsBlackFromFullWhite) {
  writeWholeDac(std::vector<uint8_t>(768, 63));
  fadeToBlack(1);
  EXPECT_EQ(dacNow(), std::vector<uint8_t>(768, 0));
}

TEST_F(Palettes, InvertTwiceRestoresAndLeavesTheDacAlone) {
  setWorkPalette(rampPalette(5));
  const std::vector<uint8_t> dacBefore = dacNow();
  invertPalette();
  // Inversion is 63 - v, which undoes itself: the first byte goes from 5 to 58 and back to 5.
  EXPECT_EQ(workPalette[0], 63 - rampPalette(5)[0]);
  EXPECT_EQ(workPalette[767], 63 - rampPalette(5)[767]);
  invertPalette();
  EXPECT_EQ(work(), rampPalette(5));
  EXPECT_EQ(dacNow(), dacBefore);
  workPalette[0] = 64;  // out of range values wrap as bytes
  // 63 - 64 is -1, stored as the byte 255.
  invertPalette();
  EXPECT_EQ(workPalette[0], 255);
}

TEST_F(Palettes, ShowWorkPaletteWritesTheWholeDac) {
  setWorkPalette(rampPalette(9));
  showWorkPalette();
  EXPECT_EQ(dacNow(), rampPalette(9));
}

// Every fade runs its 64 steps, each a delay of stepDelay and a wait for the next
// retrace, even when the DAC is already at its goal.
TEST_F(Palettes, FadesAlwaysTakeSixtyFourSteps) {
  struct Case {
    const char* name;
    void (*fade)(uint16_t);
  };
  const Case fades[] = {{"fadeUpToPalette", fadeUpToPalette},
                        {"fadeToPalette", fadeToPalette},
                        {"fadeToBlack", fadeToBlack}};
  setWorkPalette(std::vector<uint8_t>(768, 0));
  writeWholeDac(std::vector<uint8_t>(768, 0));  // already at every fade's goal
  for (const Case& c : fades) {
    // One delay is shorter than a frame and the other longer, so each of the two lower bounds is
    // the stricter one once.
    for (const uint16_t stepDelay : {uint16_t{5}, uint16_t{20}}) {
      // Starts the clock right at a retrace. From the middle of a frame the first step could be
      // cut short and the total fall below 64 frames.
      waitRetrace();
      const double start = pc::headless::nowMs();
      c.fade(stepDelay);
      const double took = pc::headless::nowMs() - start;
      // With a delay of 5 the retrace sets the pace: 64 frames are about 913 ms, against 320 ms of
      // delays. With 20 the delays alone give 1280 ms.
      EXPECT_GE(took, 64 * kFrameMs - 1) << c.name << " " << stepDelay;
      EXPECT_GE(took, 64.0 * stepDelay) << c.name << " " << stepDelay;
      // After its delay a step waits at most one more frame, so a delay of 5 allows about 1234 ms.
      EXPECT_LE(took, 64 * (stepDelay + kFrameMs) + 1) << c.name << " " << stepDelay;
    }
  }
}

}  // namespace
