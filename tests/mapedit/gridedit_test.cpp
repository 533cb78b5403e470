// The grid editor on scripted mouse frames: opening a new or stored level, the six
// tools, the palette strip, "save", "load", the exit box and the failures that stop it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <string>
#include <vector>

#include "gfxcore/palette.h"
#include "mapedit/gridedit.h"
#include "platform/headless.h"
#include "tests/mapedit/editorfixture.h"

namespace {

using editorfixture::EditorTest;

constexpr uint16_t kLeft = 1;
constexpr uint16_t kRight = 2;
constexpr uint16_t kBoth = 3;

ScreenPoint centre(const ScreenRect& r) {
  return {static_cast<int16_t>((r.x1 + r.x2) / 2), static_cast<int16_t>((r.y1 + r.y2) / 2)};
}
ScreenPoint cellPoint(int x, int y) {
  const ScreenPoint c = cellCorner(x, y);
  return {static_cast<int16_t>(c.x + 2), static_cast<int16_t>(c.y + 2)};
}
// A point in palette slot k that no other slot claims.
ScreenPoint slotPoint(int k) {
  const ScreenRect a = paletteSlotArea(k);
  return {static_cast<int16_t>(a.x1 + 2), static_cast<int16_t>(a.y1 + 2)};
}

// A stored level: world 1, a wall along the border, some obstacles, two codes that
// only a file made elsewhere holds (200 below the tile sheet's rows, 70 in the row
// that the font strip shares), and the start at (20, 15).
void showcaseLevel(LevelHeader& h, CellGrid& g) {
  h = LevelHeader{1, 3, 10, 2, 5, 20, 15, 0};
  g = CellGrid{};
  for (int x = 1; x <= kGridWidth; ++x) g.at(x, 1) = g.at(x, kGridHeight) = 3;
  for (int y = 1; y <= kGridHeight; ++y) g.at(1, y) = g.at(kGridWidth, y) = 3;
  for (int x = 6; x <= 11; ++x) g.at(x, 5) = static_cast<uint8_t>(x == 9 ? 7 : 8);
  g.at(12, 12) = 12;
  g.at(13, 12) = 200;
  g.at(14, 12) = 70;
  g.at(21, 15) = 5;
  g.at(30, 20) = 1;
  g.at(31, 20) = 2;
  g.at(40, 30) = 55;
}

class GridEditor : public EditorTest {
 protected:
  // The script holds each mouse state for exactly one 5 ms frame: the editor reads
  // the mouse at multiples of 5 ms and each state starts 2 ms before its frame.
  void startScript() { t_ = pc::headless::nowMs() + 2; }
  void frame(ScreenPoint p, uint16_t buttons) {
    mouseAt(t_, p.x, p.y, buttons);
    t_ += 5;
  }
  // A click of one frame and the release after it.
  void click(ScreenPoint p, uint16_t buttons = kLeft) {
    frame(p, buttons);
    frame(p, 0);
  }
  // After "load" the frame waits 150 ms more.
  void afterLoad() { t_ += 150; }
  void pickTile(int slot) { click(slotPoint(slot)); }
  void pickTool(GridTool tool) { click(centre(gridToolButton(tool))); }
  void clickCell(int x, int y) { click(cellPoint(x, y)); }
  void save() { click(centre(kGridSaveButton)); }
  // Released too, so that the next run does not start on a held exit box.
  void leave() { click(centre(kGridExitBox)); }

  int runEditor(uint8_t level, EditState& state) {
    return run([&] { runGridEditor(level, state); });
  }

  // The block of code in the world picture that the editor shows it with.
  static bool shows(int16_t px0, int16_t py0, uint8_t code) {
    const int bx = (5 * code) % 320, by = 5 * (code / 64);
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j)
        if (getPixel(static_cast<int16_t>(px0 + i), static_cast<int16_t>(py0 + j), display) !=
            getPixel(static_cast<int16_t>(bx + i), static_cast<int16_t>(by + j), backBuffer))
          return false;
    return true;
  }
  static bool cellShows(int x, int y, uint8_t code) {
    const ScreenPoint c = cellCorner(x, y);
    return shows(c.x, c.y, code);
  }
  static bool cellIsEmpty(int x, int y) {
    const uint8_t colour = static_cast<uint8_t>(54 + (x % 2 == 0 ? 5 : 0) + (y % 2 == 0 ? 5 : 0));
    const ScreenPoint c = cellCorner(x, y);
    for (int16_t i = 0; i < 5; ++i)
      for (int16_t j = 0; j < 5; ++j)
        if (px(static_cast<int16_t>(c.x + i), static_cast<int16_t>(c.y + j)) != colour)
          return false;
    return true;
  }
  static uint8_t minimapAt(int x, int y) {
    const PicturePoint p = minimapPixel(x, y);
    return px(p.x, p.y);
  }
  // The centre of the code's block in the picture.
  static uint8_t tileCentre(uint8_t code) {
    return getPixel(static_cast<int16_t>((5 * code) % 320 + 2),
                    static_cast<int16_t>(5 * (code / 64) + 2), backBuffer);
  }
  static void expectStripShows(int offset) {
    for (int k = 1; k <= kPaletteSlots; ++k) {
      const ScreenPoint p = paletteSlotTile(k);
      EXPECT_TRUE(shows(p.x, p.y, static_cast<uint8_t>(offset + k))) << "slot " << k;
    }
  }
  static void expectCurrentTile(uint8_t code) {
    EXPECT_TRUE(shows(kCurrentTileAt.x, kCurrentTileAt.y, code)) << int(code);
  }
  // Every cell and minimap pixel as the grid holds it, the start marked.
  static void expectGridShown(const LevelHeader& h, const CellGrid& g) {
    for (int x = 1; x <= kGridWidth; ++x) {
      for (int y = 1; y <= kGridHeight; ++y) {
        const uint8_t code = g.at(x, y);
        if (x == h.startX && y == h.startY) {
          EXPECT_TRUE(cellShows(x, y, kStartMarkerTile)) << x << "," << y;
        } else if (code == 0) {
          EXPECT_TRUE(cellIsEmpty(x, y)) << x << "," << y;
        } else {
          EXPECT_TRUE(cellShows(x, y, code)) << x << "," << y;
        }
        EXPECT_EQ(minimapAt(x, y), code == 0 ? 0 : tileCentre(code)) << x << "," << y;
      }
    }
  }

  double t_ = 2;
};

TEST_F(GridEditor, ANewLevelOpensEmptyWithWorldOneAndSavesAtOnce) {
  // A file already there is not read for a new level.
  LevelHeader stored;
  CellGrid storedGrid;
  showcaseLevel(stored, storedGrid);
  stored.world = 2;
  writeLevel(3, stored, storedGrid);

  EditState state = LevelNew;
  startScript();
  save();
  leave();
  EXPECT_EQ(runEditor(3, state), -1);
  EXPECT_EQ(state, LevelUnchecked);

  for (int x = 1; x <= kGridWidth; ++x) {
    for (int y = 1; y <= kGridHeight; ++y) {
      EXPECT_TRUE(cellIsEmpty(x, y)) << x << "," << y;  // (1, 1) too: no start marker
      EXPECT_EQ(minimapAt(x, y), 0);
    }
  }
  const std::vector<uint8_t> world1 = testsupport::readFile("zor1.1");
  ASSERT_GE(world1.size(), 1600u);
  EXPECT_TRUE(std::equal(world1.begin(), world1.begin() + 5 * 320, backBuffer))
      << "the tile sheet is world 1's";
  expectStripShows(0);

  std::vector<uint8_t> want = {1, 0, 0, 0, 0, 1, 1, 0};
  want.resize(kLevelFileBytes, 0);
  EXPECT_EQ(testsupport::readFile(levelFileName(3)), want);
}

TEST_F(GridEditor, AStoredLevelOpensWithEveryCellTheMinimapTheMarkerAndTheFont) {
  LevelHeader h;
  CellGrid g;
  showcaseLevel(h, g);
  h.world = 2;
  writeLevel(7, h, g);
  EditState state = LevelChecked;
  startScript();
  leave();
  EXPECT_EQ(runEditor(7, state), -1);
  EXPECT_EQ(state, LevelChecked);

  const std::vector<uint8_t> world2 = testsupport::readFile("zor1.2");
  ASSERT_GE(world2.size(), 1600u);
  EXPECT_TRUE(std::equal(world2.begin(), world2.begin() + 5 * 320, backBuffer));
  expectGridShown(h, g);
  // Codes past the tile sheet come from the same block as their tile: 200 from
  // (40, 15), 70 from (30, 5); neither read wraps into another row.
  EXPECT_EQ(minimapAt(13, 12), getPixel(42, 17, backBuffer));
  EXPECT_EQ(minimapAt(14, 12), getPixel(32, 7, backBuffer));

  // The font strip was loaded again over the picture.
  const std::vector<uint8_t> font = testsupport::readFile(kEditorFontFile);
  const size_t glyphs = std::min<size_t>(font.size() / 8, 45);
  ASSERT_GE(glyphs, 40u);
  for (size_t g8 = 1; g8 <= glyphs; ++g8)
    for (size_t j = 0; j < 8; ++j)
      ASSERT_EQ(getPixel(static_cast<int16_t>(kEditorFontX + g8),
                         static_cast<int16_t>(kEditorFontY + j), backBuffer),
                font[8 * (g8 - 1) + j])
          << "glyph " << g8 << " column " << j;
  expectStripShows(0);
}

TEST_F(GridEditor, GoldenSnapshotOfAStoredLevel) {
  LevelHeader h;
  CellGrid g;
  showcaseLevel(h, g);
  writeLevel(2, h, g);
  loadPaletteToDac(kEditorPaletteFile);
  EditState state = LevelChecked;
  startScript();
  pickTile(9);
  pickTool(ToolPutOnEmpty);
  leave();
  EXPECT_EQ(runEditor(2, state), -1);
  testsupport::expectMatchesGolden("mapedit_grid");
}

TEST_F(GridEditor, DraggingWithPutFillsTheCellUnderThePointerInEveryFrame) {
  EditState state = LevelNew;
  startScript();
  pickTile(6);
  for (int x = 3; x <= 12; ++x) frame(cellPoint(x, 5), kLeft);  // one cell per frame
  frame(cellPoint(13, 5), 0);
  for (int x = 3; x <= 11; x += 2) frame(cellPoint(x, 8), kLeft);  // two cells per frame
  frame(cellPoint(20, 20), 0);
  for (int x = 3; x <= 12; ++x) frame(cellPoint(x, 11), 0);  // no button: no paint
  save();
  leave();
  EXPECT_EQ(runEditor(1, state), -1);

  LevelHeader h;
  CellGrid g;
  readLevel(1, h, g);
  for (int x = 1; x <= kGridWidth; ++x) {
    for (int y = 1; y <= kGridHeight; ++y) {
      const bool painted =
          (y == 5 && x >= 3 && x <= 12) || (y == 8 && x >= 3 && x <= 11 && x % 2 == 1);
      EXPECT_EQ(g.at(x, y), painted ? 6 : 0) << x << "," << y;
      if (painted) {
        EXPECT_TRUE(cellShows(x, y, 6)) << x << "," << y;
        EXPECT_EQ(minimapAt(x, y), tileCentre(6));
      } else {
        EXPECT_TRUE(cellIsEmpty(x, y)) << x << "," << y;
      }
    }
  }
}

TEST_F(GridEditor, PutDelAndTheirOnlyForms) {
  LevelHeader h;
  CellGrid g;
  showcaseLevel(h, g);
  writeLevel(4, h, g);

  struct Case {
    int slot;  // the tile picked first; 0: none
    GridTool tool;
    int x;
    uint8_t before, after;
  };
  // Row 5 of the showcase: 8 8 8 7 8 8 from x 6 on, empty at 5 and 12.
  const Case cases[] = {
      {4, ToolPut, 5, 0, 4},         {4, ToolPut, 6, 8, 4},        {0, ToolDel, 7, 8, 0},
      {4, ToolPutOnEmpty, 12, 0, 4}, {4, ToolPutOnEmpty, 8, 8, 8}, {7, ToolDelOfTile, 9, 7, 0},
      {7, ToolDelOfTile, 10, 8, 8},
  };
  EditState state = LevelChecked;
  startScript();
  for (const Case& c : cases) {
    ASSERT_EQ(g.at(c.x, 5), c.before) << c.x;
    if (c.slot != 0) pickTile(c.slot);
    pickTool(c.tool);
    clickCell(c.x, 5);
  }
  save();
  leave();
  EXPECT_EQ(runEditor(4, state), -1);
  EXPECT_EQ(state, LevelUnchecked);

  LevelHeader savedHeader;
  CellGrid saved;
  readLevel(4, savedHeader, saved);
  CellGrid want = g;
  for (const Case& c : cases) want.at(c.x, 5) = c.after;
  EXPECT_TRUE(std::equal(std::begin(want.cells), std::end(want.cells), saved.cells));
  EXPECT_EQ(editorfixture::headerBytes(savedHeader), editorfixture::headerBytes(h));
  expectGridShown(h, want);
}

TEST_F(GridEditor, GetPicksUpOccupiedCellsAsTheyAre) {
  LevelHeader h;
  CellGrid g;
  showcaseLevel(h, g);
  writeLevel(5, h, g);
  EditState state = LevelChecked;

  // On an empty cell "get" keeps tile 1; on 12 it makes 12 current and shows it.
  startScript();
  pickTool(ToolGet);
  clickCell(5, 8);
  pickTool(ToolPut);
  clickCell(6, 8);
  pickTool(ToolGet);
  clickCell(12, 12);
  save();
  leave();
  EXPECT_EQ(runEditor(5, state), -1);
  expectCurrentTile(12);
  CellGrid saved;
  readLevel(5, h, saved);
  EXPECT_EQ(saved.at(5, 8), 0);
  EXPECT_EQ(saved.at(6, 8), 1);

  // A code past the palette's is placed as it is.
  startScript();
  pickTool(ToolGet);
  clickCell(13, 12);
  pickTool(ToolPut);
  clickCell(8, 8);
  save();
  leave();
  EXPECT_EQ(runEditor(5, state), -1);
  expectCurrentTile(200);
  readLevel(5, h, saved);
  EXPECT_EQ(saved.at(8, 8), 200);
  EXPECT_TRUE(cellShows(8, 8, 200));
  EXPECT_EQ(minimapAt(8, 8), getPixel(42, 17, backBuffer));
}

TEST_F(GridEditor, StartMovesOnlyToEmptyCellsAndRestoresTheOldStartCell) {
  LevelHeader h;
  CellGrid g;
  showcaseLevel(h, g);  // start (20, 15), tile 5 at (21, 15)
  writeLevel(6, h, g);
  EditState state = LevelChecked;
  startScript();
  pickTool(ToolStart);
  clickCell(21, 15);  // occupied: nothing happens
  clickCell(22, 15);  // the marker moves; (20, 15) is empty again
  pickTool(ToolPut);
  clickCell(22, 15);  // a tile on the start cell leaves the start where it is
  pickTool(ToolStart);
  clickCell(23, 15);  // the old start cell keeps the tile put there
  save();
  leave();
  EXPECT_EQ(runEditor(6, state), -1);

  LevelHeader saved;
  CellGrid cells;
  readLevel(6, saved, cells);
  EXPECT_EQ(saved.startX, 23);
  EXPECT_EQ(saved.startY, 15);
  EXPECT_EQ(cells.at(21, 15), 5);
  EXPECT_EQ(cells.at(22, 15), 1);
  EXPECT_EQ(cells.at(23, 15), 0);
  EXPECT_TRUE(cellIsEmpty(20, 15));
  EXPECT_EQ(minimapAt(20, 15), 0);
  EXPECT_TRUE(cellShows(21, 15, 5));
  EXPECT_TRUE(cellShows(22, 15, 1));
  EXPECT_EQ(minimapAt(22, 15), tileCentre(1));
  EXPECT_TRUE(cellShows(23, 15, kStartMarkerTile));
  EXPECT_EQ(minimapAt(23, 15), kStartMinimapColour);
}

// A file may hold a start outside the grid (1, 0 here: the cell above the top row).
// It gets no marker, and moving the start reads and clears no cell outside: the
// square where that cell would lie, on the grid's frame, is never painted.
TEST_F(GridEditor, AStartOutsideTheGridHasNoMarkerAndStartReadsNoCellOutside) {
  LevelHeader h;
  CellGrid g;
  showcaseLevel(h, g);
  h.startX = 1;
  h.startY = 0;
  writeLevel(6, h, g);
  EditState state = LevelChecked;
  startScript();
  leave();
  EXPECT_EQ(runEditor(6, state), -1);
  expectGridShown(h, g);
  const auto outsideSquare = [] {
    std::vector<uint8_t> square;
    const ScreenPoint c = cellCorner(1, 0);
    for (int16_t i = 0; i < kTileSize; ++i)
      for (int16_t j = 0; j < kTileSize; ++j)
        square.push_back(px(static_cast<int16_t>(c.x + i), static_cast<int16_t>(c.y + j)));
    return square;
  };
  const std::vector<uint8_t> frame = outsideSquare();
  EXPECT_FALSE(cellShows(1, 0, kStartMarkerTile));
  EXPECT_FALSE(cellIsEmpty(1, 0));

  startScript();
  pickTool(ToolStart);
  clickCell(10, 10);
  save();
  leave();
  EXPECT_EQ(runEditor(6, state), -1);
  EXPECT_EQ(outsideSquare(), frame);
  EXPECT_TRUE(cellShows(10, 10, kStartMarkerTile));
  LevelHeader saved;
  CellGrid cells;
  readLevel(6, saved, cells);
  EXPECT_EQ(saved.startX, 10);
  EXPECT_EQ(saved.startY, 10);
  EXPECT_EQ(saved.flags, h.flags);
  EXPECT_TRUE(std::equal(cells.cells, cells.cells + kGridCells, g.cells));
}

TEST_F(GridEditor, ThePaletteStripStopsAtBothEnds) {
  struct Case {
    int backFrames, forwardFrames;
    ScreenPoint pick;  // on the row that two slots share: the later slot wins
    int offset;
    uint8_t picked;
  };
  const Case cases[] = {
      {3, 0, {307, static_cast<int16_t>(paletteSlotArea(10).y2)}, 0, 11},
      {0, 50, {307, static_cast<int16_t>(paletteSlotArea(1).y2)}, 44, 46},
  };
  for (const Case& c : cases) {
    EditState state = LevelNew;
    startScript();
    for (int i = 0; i < c.forwardFrames; ++i) frame(centre(kPaletteForwardButton), kLeft);
    for (int i = 0; i < c.backFrames; ++i) frame(centre(kPaletteBackButton), kLeft);
    click(c.pick);
    clickCell(5, 5);
    save();
    leave();
    EXPECT_EQ(runEditor(1, state), -1);
    expectStripShows(c.offset);
    expectCurrentTile(c.picked);
    LevelHeader h;
    CellGrid g;
    readLevel(1, h, g);
    EXPECT_EQ(g.at(5, 5), c.picked);
  }
}

TEST_F(GridEditor, RightClickOnLoadReloadsTheFileAndStays) {
  LevelHeader h;
  CellGrid g;
  showcaseLevel(h, g);
  writeLevel(8, h, g);
  const std::vector<uint8_t> before = testsupport::readFile(levelFileName(8));
  EditState state = LevelChecked;
  startScript();
  clickCell(5, 5);  // put tile 1
  pickTool(ToolDel);
  clickCell(6, 5);
  click(centre(kGridLoadButton), kRight);
  afterLoad();
  pickTool(ToolPut);
  clickCell(7, 7);  // still in the editor
  leave();
  EXPECT_EQ(runEditor(8, state), -1);
  EXPECT_EQ(state, LevelChecked);
  EXPECT_EQ(testsupport::readFile(levelFileName(8)), before);
  CellGrid shown = g;
  shown.at(7, 7) = 1;
  expectGridShown(h, shown);
}

TEST_F(GridEditor, LoadIsRefusedForANewLevel) {
  EditState state = LevelNew;
  startScript();
  clickCell(5, 5);
  click(centre(kGridLoadButton), kLeft);
  leave();
  // Reading the missing file would end the run with error 2.
  EXPECT_EQ(runEditor(9, state), -1);
  EXPECT_EQ(state, LevelNew);
  EXPECT_TRUE(cellShows(5, 5, 1));
}

TEST_F(GridEditor, SaveStaysOnTheLeftButtonAndLeavesOnTheRight) {
  EditState state = LevelNew;
  startScript();
  clickCell(5, 5);
  save();
  clickCell(6, 6);  // after a left-button save the editor goes on
  leave();
  EXPECT_EQ(runEditor(10, state), -1);
  EXPECT_EQ(state, LevelUnchecked);
  LevelHeader h;
  CellGrid g;
  readLevel(10, h, g);
  EXPECT_EQ(g.at(5, 5), 1);
  EXPECT_EQ(g.at(6, 6), 0) << "unsaved changes are dropped";
  EXPECT_TRUE(cellShows(6, 6, 1));

  state = LevelChecked;
  startScript();
  clickCell(7, 7);
  click(centre(kGridSaveButton), kRight);
  clickCell(8, 8);  // never reached
  leave();
  EXPECT_EQ(runEditor(10, state), -1);
  EXPECT_EQ(state, LevelUnchecked);
  readLevel(10, h, g);
  EXPECT_EQ(g.at(5, 5), 1);
  EXPECT_EQ(g.at(7, 7), 1);
  EXPECT_TRUE(cellIsEmpty(8, 8));
}

TEST_F(GridEditor, TheExitBoxLeavesWithoutSaving) {
  EditState state = LevelNew;
  startScript();
  clickCell(5, 5);
  leave();
  EXPECT_EQ(runEditor(11, state), -1);
  EXPECT_EQ(state, LevelNew);
  EXPECT_FALSE(testsupport::fileExists(levelFileName(11)));

  LevelHeader h;
  CellGrid g;
  showcaseLevel(h, g);
  writeLevel(11, h, g);
  const std::vector<uint8_t> before = testsupport::readFile(levelFileName(11));
  state = LevelChecked;
  startScript();
  clickCell(5, 5);
  leave();
  EXPECT_EQ(runEditor(11, state), -1);
  EXPECT_EQ(state, LevelChecked);
  EXPECT_EQ(testsupport::readFile(levelFileName(11)), before);
}

TEST_F(GridEditor, BothButtonsFireOnlySaveAndLoad) {
  EditState state = LevelNew;
  startScript();
  for (uint16_t buttons : {kBoth, kRight}) {
    frame(cellPoint(5, 5), buttons);
    frame(centre(gridToolButton(ToolDel)), buttons);
    frame(slotPoint(5), buttons);
    frame(centre(kPaletteForwardButton), buttons);
    frame(centre(kGridExitBox), buttons);
    frame(cellPoint(6, 6), 0);
  }
  frame(centre(kGridSaveButton), kBoth);  // saves, does not leave
  frame(cellPoint(6, 6), 0);
  clickCell(7, 7);  // still "put" with tile 1
  leave();
  EXPECT_EQ(runEditor(12, state), -1);
  EXPECT_EQ(state, LevelUnchecked);
  EXPECT_TRUE(cellIsEmpty(5, 5));
  EXPECT_TRUE(cellShows(7, 7, 1));
  expectStripShows(0);
  LevelHeader h;
  CellGrid g;
  readLevel(12, h, g);
  EXPECT_EQ(g.at(7, 7), 0);
  EXPECT_EQ(g.at(5, 5), 0);
}

TEST_F(GridEditor, FileFailuresEndTheRunWithTheirErrorNumber) {
  LevelHeader h;
  CellGrid g;
  showcaseLevel(h, g);
  writeLevel(20, h, g);
  std::vector<uint8_t> shortFile = testsupport::readFile(levelFileName(20));
  shortFile.pop_back();
  testsupport::writeFile(levelFileName(21), shortFile);
  h.world = 9;  // no zor1.9 in the directory
  writeLevel(22, h, g);
  std::filesystem::create_directory(levelFileName(23));

  struct Case {
    uint8_t level;
    EditState state;
    int exitCode;
  };
  for (const Case& c : {Case{19, LevelChecked, 2}, Case{21, LevelUnchecked, 100},
                        Case{22, LevelChecked, 2}, Case{23, LevelNew, 5}}) {
    EditState state = c.state;
    startScript();
    save();  // reached only by the directory in place of level 23's file
    leave();
    EXPECT_EQ(runEditor(c.level, state), c.exitCode) << int(c.level);
  }
}

// A write that the host refuses part-way (here a file-size limit below a level's
// 1908 bytes) ends the editor with 101 and leaves the saved level as it was, with
// no temporary file beside it.
TEST_F(GridEditor, AFailedSaveLeavesThePreviousFileWhole) {
  LevelHeader h;
  CellGrid g;
  showcaseLevel(h, g);
  writeLevel(20, h, g);
  const std::vector<uint8_t> before = testsupport::readFile(levelFileName(20));
  const auto entriesHere = [&] {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(scratchPath()))
      n += e.exists() ? 1 : 0;
    return n;
  };
  const size_t entriesBefore = entriesHere();
  EditState state = LevelChecked;
  startScript();
  pickTool(ToolDel);
  clickCell(12, 12);
  save();
  leave();
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const int code = runEditor(20, state);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(code, 101);
  EXPECT_EQ(testsupport::readFile(levelFileName(20)), before);
  EXPECT_EQ(entriesHere(), entriesBefore) << "a temporary file was left behind";
}

}  // namespace
