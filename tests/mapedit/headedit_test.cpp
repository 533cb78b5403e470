// The header editor under a scripted mouse: its boxes, "save", the exit and the opened screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gfxcore/palette.h"
#include "mapedit/editorscreen.h"
#include "mapedit/headedit.h"
#include "mapedit/mouse.h"
#include "tests/mapedit/editorfixture.h"
#include "tests/support/testsupport.h"

namespace {

using editorfixture::EditorTest;

constexpr uint8_t kLevel = 4;

// Where a level maker clicks: row s of the numeric fields, check box n.
int16_t rowY(int s) { return static_cast<int16_t>(28 + 14 * s); }
int16_t checkY(int n) { return static_cast<int16_t>(114 + 10 * n); }
constexpr int16_t kStepDownX = 185, kStepUpX = 195, kValueX = 225;
constexpr int16_t kCheckX = 16;

// The fixture level: a header with every field distinct and four flags set
// (bits 0, 2, 5 and 7), over cells that all differ from their neighbours.
LevelHeader fixtureHeader() { return LevelHeader{1, 3, 25, 2, 5, 12, 20, 165}; }
CellGrid fixtureGrid() {
  CellGrid g;
  for (int i = 0; i < kGridWidth * kGridHeight; ++i) g.cells[i] = static_cast<uint8_t>(i * 7 % 56);
  return g;
}

class HeaderEditor : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    loadPaletteToDac(kEditorPaletteFile);
    loadEditorFont();
    writeLevel(kLevel, fixtureHeader(), fixtureGrid());
    original_ = testsupport::readFile(levelFileName(kLevel));
  }

  // Clicks one after another; a step or check box waits 100 ms, so they lie 150 ms apart.
  void click(int16_t x, int16_t y, uint16_t buttons = kLeftButtonAlone) {
    clickAt(t_, x, y, buttons);
    t_ += 150;
  }
  void hold(int16_t x, int16_t y, double ms) {
    clickAt(t_, x, y, kLeftButtonAlone, ms);
    t_ += ms + 150;
  }
  // Leaves by the exit box and runs the editor through the script; it must return.
  void exitAndRun() {
    click(310, 8);
    ASSERT_EQ(run([] { runHeaderEditor(kLevel); }), -1);
    // The exit box's press is still down; the next run starts with the mouse away.
    pc::headless::setMouse(320, 100, 0);
    t_ = pc::headless::nowMs() + 10;
  }
  void save() { click(270, 32); }

  // The file as it should be: the fixture with these header bytes.
  std::vector<uint8_t> fileWithHeader(const LevelHeader& h) const {
    std::vector<uint8_t> bytes = original_;
    const std::vector<uint8_t> head = editorfixture::headerBytes(h);
    std::copy(head.begin(), head.end(), bytes.begin());
    return bytes;
  }
  static int pointerPixels() {
    return static_cast<int>(std::count(display, display + kScreenBytes, kEditorPointerColour));
  }

  std::vector<uint8_t> original_;
  double t_ = 10;
};

TEST_F(HeaderEditor, StepBoxesStepByOneAndWrapInEightBits) {
  LevelHeader h{0, 255, 25, 2, 5, 12, 20, 165};
  writeLevel(kLevel, h, fixtureGrid());
  original_ = testsupport::readFile(levelFileName(kLevel));

  click(180, rowY(0));  // left edge of the left half: 0 - 1
  click(190, rowY(1));  // first pixel of the right half: 255 + 1
  click(189, rowY(2));
  click(200, rowY(3));
  click(kStepUpX, rowY(4), 3);                  // both buttons: nothing
  click(kStepUpX, rowY(4), kRightButtonAlone);  // right button: nothing
  hold(270, 32, 50);                            // "save" held: written in every frame
  exitAndRun();

  EXPECT_EQ(testsupport::readFile(levelFileName(kLevel)),
            fileWithHeader(LevelHeader{255, 0, 24, 3, 5, 12, 20, 165}));
  // The changed value boxes are black inside now; the untouched one keeps 55.
  EXPECT_EQ(px(239, 33), 0);
  EXPECT_EQ(px(239, 33 + 14 * 3), 0);
  EXPECT_EQ(px(239, 33 + 14 * 4), 55);
}

// The press that opened the screen may still be down over a step box: it steps
// nothing until the button has been seen up, and the next press steps once.
TEST_F(HeaderEditor, ThePressThatOpenedTheScreenStepsNothing) {
  mouseAt(0, kStepUpX, rowY(2), kLeftButtonAlone);  // held over "point.needed"'s up half
  t_ = 300;
  mouseAt(t_, kStepUpX, rowY(2), 0);
  t_ += 50;
  click(kStepUpX, rowY(2));
  save();
  exitAndRun();
  LevelHeader h = fixtureHeader();
  h.pointNeeded = static_cast<uint8_t>(h.pointNeeded + 1);
  EXPECT_EQ(testsupport::readFile(levelFileName(kLevel)), fileWithHeader(h));
}

TEST_F(HeaderEditor, HeldStepBoxesRepeatEvery100MsAndHeldValueBoxesEveryFrame) {
  hold(kStepUpX, rowY(0), 1050);
  hold(kStepDownX, rowY(2), 525);
  // Near the boxes' edges the pointer lies half over the redrawn part.
  hold(210, rowY(1), 100);
  hold(12, checkY(3), 300);
  save();
  exitAndRun();

  LevelHeader got;
  CellGrid cells;
  readLevel(kLevel, got, cells);
  EXPECT_NEAR(got.world, 1 + 10, 1) << "one step per 105 ms frame";
  EXPECT_NEAR(got.pointNeeded, 25 - 5, 1);
  EXPECT_NEAR(got.pointNumber, 3 + 20, 1) << "one count per 5 ms frame";
  EXPECT_EQ(pointerPixels(), 0) << "the pointer's save area never held stale pixels";
}

TEST_F(HeaderEditor, CheckBoxesToggleEveryBitIncludingTheUnlabelledOne) {
  for (int n = 0; n < 8; ++n) click(kCheckX, checkY(n));
  save();
  exitAndRun();
  LevelHeader h = fixtureHeader();
  h.flags = static_cast<uint8_t>(~165);
  EXPECT_EQ(testsupport::readFile(levelFileName(kLevel)), fileWithHeader(h));
  for (int n = 0; n < 8; ++n) {
    const bool wasSet = (165 >> n) & 1;
    const uint8_t base = n % 2 == 0 ? 65 : 70;
    if (wasSet) {
      // The box drawn again: light ring, inside 61, no trace of the mark.
      for (int16_t x = 13; x <= 19; ++x)
        for (int16_t y = static_cast<int16_t>(111 + 10 * n); y <= 117 + 10 * n; ++y)
          ASSERT_EQ(px(x, y), 61) << "box " << n << " at " << x << "," << y;
    } else {
      EXPECT_EQ(px(16, checkY(n)), base + 4) << "mark " << n;
      EXPECT_EQ(px(13, checkY(n)), base + 1) << "mark " << n;
    }
  }

  // Bit 7 (invertedPalette) set again by itself.
  click(kCheckX, checkY(7));
  save();
  exitAndRun();
  h.flags = static_cast<uint8_t>(h.flags | 128);
  EXPECT_EQ(testsupport::readFile(levelFileName(kLevel)), fileWithHeader(h));
}

TEST_F(HeaderEditor, RowLabelsKeepTheOpeningValuesAndSaveChangesOnlyTheHeader) {
  exitAndRun();
  const std::vector<uint8_t> opened(display, display + kScreenBytes);

  click(kStepUpX, rowY(0));  // world 1 -> 2
  save();
  exitAndRun();

  int ink = 0;
  for (int16_t x = 7; x <= 178; ++x)
    for (int16_t y = 22; y <= 37; ++y) {
      ASSERT_EQ(px(x, y), opened[static_cast<size_t>(y * kScreenWidth + x)])
          << "the world( label at " << x << "," << y;
      ink += px(x, y) == 65;
    }
  EXPECT_GT(ink, 20);
  // Value box 0 shows the same "2" that value box 3 (pointAdd) showed on opening,
  // on black instead of 55.
  for (int16_t x = 209; x <= 240; ++x)
    for (int16_t dy = 0; dy <= 9; ++dy) {
      const bool inkNow = px(x, static_cast<int16_t>(25 + dy)) == 63;
      const bool inkOfTwo = opened[static_cast<size_t>((25 + 42 + dy) * kScreenWidth + x)] == 63;
      ASSERT_EQ(inkNow, inkOfTwo) << x << "," << 25 + dy;
      if (!inkNow) {
        ASSERT_EQ(px(x, static_cast<int16_t>(25 + dy)), 0);
      }
    }

  LevelHeader h = fixtureHeader();
  h.world = 2;
  const std::vector<uint8_t> saved = testsupport::readFile(levelFileName(kLevel));
  EXPECT_EQ(saved.size(), static_cast<size_t>(kLevelFileBytes));
  EXPECT_EQ(saved, fileWithHeader(h));
}

TEST_F(HeaderEditor, LeavingWithoutSaveWritesNothing) {
  namespace fs = std::filesystem;
  auto listing = [] {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
    return names;
  };
  const std::set<std::string> before = listing();
  click(kStepUpX, rowY(0));
  click(kCheckX, checkY(1));
  hold(kValueX, rowY(4), 30);
  exitAndRun();
  EXPECT_EQ(testsupport::readFile(levelFileName(kLevel)), original_);
  EXPECT_EQ(listing(), before);
}

TEST_F(HeaderEditor, OpenedScreen) {
  exitAndRun();
  testsupport::expectMatchesGolden("mapedit_header");
}

TEST_F(HeaderEditor, AMissingOrShortLevelFileStopsWithTheRuntimeError) {
  EXPECT_EQ(run([] { runHeaderEditor(9); }), 2);
  testsupport::writeFile(levelFileName(9), std::vector<uint8_t>(kLevelFileBytes - 1, 0));
  EXPECT_EQ(run([] { runHeaderEditor(9); }), 100);
}

}  // namespace
