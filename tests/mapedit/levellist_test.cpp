// The level list: start-up, the arrows, "new" and "save" with the level count
// file, the limits of the count, quitting, and what bad files end it with.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "gfxcore/screen.h"
#include "mapedit/editorscreen.h"
#include "mapedit/levellist.h"
#include "platform/pc.h"
#include "tests/mapedit/editorfixture.h"

namespace {

using editorfixture::EditorTest;

// Screen points of the level list's controls.
constexpr int16_t kPreviousX = 78, kPreviousY = 140;
constexpr int16_t kNextX = 78, kNextY = 160;
constexpr int16_t kButtonX = 160;
int16_t buttonY(int i) { return static_cast<int16_t>(35 + 26 * i); }
enum { New, Edit, HeadEdit, Debug, Preview, Save };

class LevelList : public EditorTest {
 protected:
  // Levels 1..count, level n marked by a wall in cell (n, 1) only, so that its
  // miniature tells which level is shown.
  void makeLevels(uint8_t count) {
    writeCount(count);
    for (int n = 1; n <= count; ++n) {
      CellGrid grid;
      grid.at(n, 1) = 9;
      writeLevel(static_cast<uint8_t>(n), LevelHeader{1, 0, 5, 1, 5, 20, 20, 0}, grid);
    }
  }
  // Runs the list until the key typed at quitMs ends it; the exit code or -1.
  int runList(double quitMs) {
    keyAt(quitMs, 'q');
    return run(runLevelList);
  }
  // The level whose miniature is shown: the column of the one marked cell, 0 if none.
  static int miniatureLevel() {
    int found = 0;
    for (int16_t x = 21; x <= 70; ++x)
      for (int16_t y = 131; y <= 168; ++y)
        if (px(x, y) == 90) found = found == 0 ? x - 20 : -1;
    return found;
  }
  static bool miniatureEmpty() {
    for (int16_t x = 21; x <= 70; ++x)
      for (int16_t y = 131; y <= 168; ++y)
        if (px(x, y) == 90 || px(x, y) == 0) return false;
    return true;
  }
  // Whether the status bar reads exactly what drawLevelStatus(level, count) draws.
  static bool statusShows(uint8_t level, uint8_t count) {
    std::vector<uint8_t> shown(display, display + kScreenBytes);
    drawLevelStatus(level, count);
    const bool same = std::memcmp(shown.data(), display, kScreenBytes) == 0;
    std::memcpy(display, shown.data(), kScreenBytes);
    return same;
  }
  static bool statusShowsMessage(const char* text, uint8_t colour) {
    std::vector<uint8_t> shown(display, display + kScreenBytes);
    drawStatusBarPanel();
    drawStatusMessage(text, colour);
    const bool same = std::memcmp(shown.data(), display, kScreenBytes) == 0;
    std::memcpy(display, shown.data(), kScreenBytes);
    return same;
  }
  static void clickButton(double atMs, int i, uint16_t buttons = 1) {
    clickAt(atMs, kButtonX, buttonY(i), buttons);
  }
};

TEST_F(LevelList, StartsAtTheLastLevelWithItsMiniature) {
  makeLevels(5);
  mouseAt(0, 300, 100, 0);
  EXPECT_EQ(runList(200), -1);
  EXPECT_TRUE(statusShows(5, 5));
  EXPECT_EQ(miniatureLevel(), 5);
  testsupport::expectMatchesGolden("mapedit_list");
}

TEST_F(LevelList, ArrowsStepOncePer100MsWithinOneToTheCount) {
  makeLevels(5);
  // Held on "previous" from 100 ms to 330 ms: steps at the frames of about 100,
  // 210 and 320 ms, each followed by its 100 ms wait.
  mouseAt(0, 300, 100, 0);
  mouseAt(100, kPreviousX, kPreviousY, 1);
  mouseAt(330, 300, 100, 0);
  EXPECT_EQ(runList(500), -1);
  EXPECT_EQ(miniatureLevel(), 2);
  EXPECT_TRUE(statusShows(2, 5));
}

TEST_F(LevelList, ArrowsStopAtLevelOneAndAtTheCount) {
  makeLevels(2);
  mouseAt(0, kNextX, kNextY, 1);  // at the count already
  mouseAt(200, 300, 100, 0);
  mouseAt(300, kPreviousX, kPreviousY, 1);
  mouseAt(1000, 300, 100, 0);  // long enough for many steps
  EXPECT_EQ(runList(1200), -1);
  EXPECT_EQ(miniatureLevel(), 1);
  EXPECT_TRUE(statusShows(1, 2));
}

TEST_F(LevelList, BothButtonsOnAnArrowOrAButtonDoNothing) {
  makeLevels(5);
  mouseAt(0, kPreviousX, kPreviousY, 3);
  mouseAt(300, kButtonX, buttonY(New), 3);
  mouseAt(500, 300, 100, 0);
  EXPECT_EQ(runList(600), -1);
  EXPECT_TRUE(statusShows(5, 5));
  EXPECT_EQ(miniatureLevel(), 5);
}

TEST_F(LevelList, NewShowsTheNextNumberAndAnEmptyFrameAndRefusesSaveAndCheck) {
  makeLevels(5);
  clickButton(50, New);
  clickButton(150, Save);
  clickButton(250, Debug);
  clickButton(350, Preview);
  mouseAt(450, 30, 122, 1);  // the refresh bar: no file to read yet
  mouseAt(460, 300, 100, 0);
  mouseAt(500, kNextX, kNextY, 1);  // 6 is not below the count
  mouseAt(520, 300, 100, 0);
  EXPECT_EQ(runList(700), -1);
  EXPECT_TRUE(statusShows(6, 5));
  EXPECT_TRUE(miniatureEmpty());
  EXPECT_EQ(testsupport::readFile(kLevelCountFile), std::vector<uint8_t>{5});
  EXPECT_FALSE(testsupport::fileExists(levelFileName(6)));
}

TEST_F(LevelList, SaveOnAnExistingLevelWritesNothingAndShowsSaved) {
  makeLevels(5);
  struct stat before {};
  ASSERT_EQ(stat(kLevelCountFile, &before), 0);
  mouseAt(0, kPreviousX, kPreviousY, 1);
  mouseAt(50, 300, 100, 0);
  clickButton(200, Save);
  EXPECT_EQ(runList(400), -1);
  EXPECT_TRUE(statusShowsMessage("saved", 85));
  struct stat after {};
  ASSERT_EQ(stat(kLevelCountFile, &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the count file was written again";
  EXPECT_EQ(testsupport::readFile(kLevelCountFile), std::vector<uint8_t>{5});
}

TEST_F(LevelList, AStepBackFromANewLevelLandsOnAnExistingFile) {
  makeLevels(5);
  clickButton(50, New);
  mouseAt(150, kPreviousX, kPreviousY, 1);
  mouseAt(170, 300, 100, 0);
  mouseAt(300, 30, 122, 1);  // refresh: level 5 is shown again
  mouseAt(320, 300, 100, 0);
  EXPECT_EQ(runList(500), -1);
  EXPECT_TRUE(statusShows(5, 5));
  EXPECT_EQ(miniatureLevel(), 5);
}

TEST_F(LevelList, ACountOf255RefusesNew) {
  writeCount(255);
  CellGrid grid;
  grid.at(7, 1) = 3;
  writeLevel(255, LevelHeader{1, 0, 5, 1, 5, 20, 20, 0}, grid);
  clickButton(50, New);
  EXPECT_EQ(runList(300), -1);
  EXPECT_TRUE(statusShows(255, 255));
  EXPECT_EQ(miniatureLevel(), 7);
}

TEST_F(LevelList, ACountOfZeroStartsEmptyAndNewMakesLevelOne) {
  writeCount(0);  // and no level file at all
  clickButton(50, Edit);
  clickButton(100, HeadEdit);
  clickButton(150, Debug);
  clickButton(200, Preview);
  EXPECT_EQ(runList(300), -1);
  EXPECT_TRUE(statusShows(0, 0));
  EXPECT_TRUE(miniatureEmpty());

  EXPECT_EQ(pc::readKey(), 'q');
  clickButton(400, New);
  EXPECT_EQ(runList(600), -1);
  EXPECT_TRUE(statusShows(1, 0));
}

TEST_F(LevelList, AKeyEndsTheEditorAndStaysInTheBuffer) {
  makeLevels(1);
  EXPECT_EQ(runList(100), -1);
  EXPECT_GE(pc::headless::nowMs(), 100);
  EXPECT_LT(pc::headless::nowMs(), 130);
  ASSERT_TRUE(pc::keyPressed());
  EXPECT_EQ(pc::readKey(), 'q');
}

TEST_F(LevelList, TheQuitBoxEndsTheEditorWithTheLeftButtonAlone) {
  makeLevels(1);
  mouseAt(50, 10, 8, 2);
  mouseAt(100, 10, 8, 3);
  mouseAt(150, 10, 8, 1);
  EXPECT_EQ(run(runLevelList), -1);
  EXPECT_GE(pc::headless::nowMs(), 150);
  EXPECT_LT(pc::headless::nowMs(), 170);
  EXPECT_FALSE(pc::keyPressed());
}

TEST_F(LevelList, BadFilesEndTheEditorWithTheirRunTimeError) {
  struct Case {
    const char* what;
    std::vector<uint8_t> count;  // empty: no count file
    int levelBytes;              // -1: no level file
    int expected;
  };
  for (const Case& c :
       {Case{"no count file", {}, 1908, 2}, Case{"an empty count file", {0xFF}, 1908, 100},
        Case{"no file for the last level", {1}, -1, 2},
        Case{"a short level file", {1}, 1907, 100}}) {
    std::remove(kLevelCountFile);
    std::remove(levelFileName(1).c_str());
    if (!c.count.empty()) {
      // 0xFF stands for "the file exists and is empty".
      if (c.count[0] == 0xFF)
        testsupport::writeFile(kLevelCountFile, std::vector<uint8_t>{});
      else
        testsupport::writeFile(kLevelCountFile, c.count);
    }
    if (c.levelBytes >= 0)
      testsupport::writeFile(levelFileName(1),
                             std::vector<uint8_t>(static_cast<size_t>(c.levelBytes), 0));
    EXPECT_EQ(run(runLevelList), c.expected) << c.what;
  }
}

TEST_F(LevelList, ADirectoryInPlaceOfTheCountFileIsAccessDenied) {
  ASSERT_EQ(mkdir(kLevelCountFile, 0755), 0);
  EXPECT_EQ(run(runLevelList), 5);
}

}  // namespace
