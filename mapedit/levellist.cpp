// The level list screen and the level count file. The count is read once at
// start and rewritten only when a new level is committed with "save".
#include "mapedit/levellist.h"

#include <array>
#include <string>

#include "gfxcore/filenames.h"
#include "mapedit/editorscreen.h"
#include "mapedit/gridedit.h"
#include "mapedit/headedit.h"
#include "mapedit/levelcheck.h"
#include "mapedit/mouse.h"
#include "mapedit/pointer.h"
#include "mapedit/widgets.h"
#include "platform/pc.h"
#include "play/levelfile.h"

namespace {

constexpr ScreenRect kBackground{0, 0, 319, 199};
constexpr ScreenRect kQuitBox{6, 4, 14, 12};
constexpr ScreenRect kMiniatureFrame{19, 129, 72, 170};
constexpr ScreenRect kPreviousBox{75, 129, 82, 148};
constexpr ScreenRect kNextBox{75, 151, 82, 170};
constexpr ScreenRect kRefreshBar{19, 119, 82, 126};

// The miniature's pixel of cell (1, 1) is one right of and below this point.
constexpr int16_t kMiniatureLeft = 20;
constexpr int16_t kMiniatureTop = 130;
constexpr uint8_t kMiniatureWall = 90;

enum ListButton {
  NewButton,
  EditButton,
  HeadEditButton,
  DebugButton,
  PreviewButton,
  SaveButton,
  kButtonCount
};
constexpr std::array<const char*, kButtonCount> kButtonLabels = {"new",   "edit",    "head edit",
                                                                 "debug", "preview", "save"};

ScreenRect buttonRect(int i) {
  return {110, static_cast<int16_t>(25 + 26 * i), 210, static_cast<int16_t>(45 + 26 * i)};
}

// The button under the point, or -1.
int buttonAt(ScreenPoint p) {
  for (int i = 0; i < kButtonCount; ++i)
    if (pointInRect(buttonRect(i), p)) return i;
  return -1;
}

constexpr uint16_t kArrowStepMs = 100;
constexpr uint16_t kFrameMs = 10;

bool levelFileExists(EditState state) { return state == LevelChecked || state == LevelUnchecked; }

// Level 0 is no level of the editor's: it is current only when the count is 0
// and no "new" has been made, and then there is no file to show or open.
bool isLevel(uint8_t level) { return level != 0; }

struct ListState {
  uint8_t levelCount = 0;
  uint8_t currentLevel = 0;
  EditState editState = LevelChecked;
};

uint8_t readLevelCount() {
  pc::DosFile file;
  pc::dosOpenRead(file, kLevelCountFile);
  const uint8_t count = pc::dosReadByte(file);
  pc::dosClose(file);
  return count;
}

void writeLevelCount(uint8_t count) {
  pc::DosFile file;
  pc::dosCreate(file, kLevelCountFile);
  pc::dosWriteByte(file, count);
  pc::dosClose(file);
}

// In LevelNew the current level has no file yet: its miniature stays empty
// instead of the file's absence ending the program.
void showMiniature(const ListState& s) {
  if (isLevel(s.currentLevel) && s.editState != LevelNew) drawLevelMiniature(s.currentLevel);
}

void drawWholeScreen(const ListState& s) {
  drawLevelListScreen();
  drawLevelStatus(s.currentLevel, s.levelCount);
  showMiniature(s);
}

// A step with an arrow lands on a level whose file exists, so the state can no
// longer say that there is none: "edit" there must start from that file, not
// from an empty grid that "save" would write over it.
void stepTo(ListState& s, uint8_t level) {
  s.currentLevel = level;
  if (s.editState == LevelNew) s.editState = LevelChecked;
  drawLevelMiniature(s.currentLevel);
  drawLevelStatus(s.currentLevel, s.levelCount);
  pc::delayMs(kArrowStepMs);
}

void handleArrowsAndRefresh(ListState& s, ScreenPoint p) {
  if (pointInRect(kPreviousBox, p) && s.currentLevel > 1)
    stepTo(s, static_cast<uint8_t>(s.currentLevel - 1));
  if (pointInRect(kNextBox, p) && s.currentLevel < s.levelCount)
    stepTo(s, static_cast<uint8_t>(s.currentLevel + 1));
  if (pointInRect(kRefreshBar, p)) showMiniature(s);
}

void runButton(ListState& s, int button) {
  switch (button) {
    case NewButton:
      // A count of 255 has no next number in its byte: "new" is refused.
      if (s.levelCount == 255) break;
      startNewLevel(s.levelCount, s.currentLevel);
      s.editState = LevelNew;
      break;
    case EditButton:
      if (!isLevel(s.currentLevel)) break;
      runGridEditor(s.currentLevel, s.editState);
      drawWholeScreen(s);
      break;
    case HeadEditButton:
      if (!levelFileExists(s.editState) || !isLevel(s.currentLevel)) break;
      runHeaderEditor(s.currentLevel);
      drawWholeScreen(s);
      break;
    case DebugButton:
      if (!levelFileExists(s.editState) || !isLevel(s.currentLevel)) break;
      checkLevel(s.currentLevel, s.editState);
      break;
    case PreviewButton: showMiniature(s); break;
    case SaveButton:
      if (s.editState != LevelChecked || !isLevel(s.currentLevel)) break;
      commitLevelCount(s.currentLevel, s.levelCount);
      drawStatusBarPanel();
      drawStatusMessage("saved", 85);
      break;
    default: break;
  }
}

}  // namespace

void drawLevelListScreen() {
  drawPanel(kBackground, 3, 58, DoubleBevel, display);
  editorTextCentred("level editor", 2, 319, 8, 4, 2, 1, 60);
  editorTextCentred("level editor", 0, 319, 7, 4, 2, 1, 70);
  drawPanel(kQuitBox, 2, 62, DoubleBevel, display);
  for (int i = 0; i < kButtonCount; ++i) drawPanel(buttonRect(i), 3, 60, DoubleBevel, display);
  for (int i = 0; i < kButtonCount; ++i) {
    const auto y = static_cast<int16_t>(32 + 26 * i);
    editorTextCentred(kButtonLabels[static_cast<size_t>(i)], 2, 320, y, 3, 1, 1, 62);
    editorTextCentred(kButtonLabels[static_cast<size_t>(i)], 0, 320, static_cast<int16_t>(y - 1), 3,
                      1, 1, 72);
  }
  drawPanel(kMiniatureFrame, -4, 65, DoubleBevel, display);
  drawPanel(kPreviousBox, 3, 63, ThinBevel, display);
  drawPanel(kNextBox, 3, 63, ThinBevel, display);
  drawPanel(kRefreshBar, 3, 63, ThinBevel, display);
}

void drawLevelStatus(uint8_t level, uint8_t count) {
  drawStatusBarPanel();
  const int16_t w = editorTextBold(numberedName("level(", level), 25, 184, 3, 70);
  editorTextBold(numberedName("max&level(", count), static_cast<int16_t>(25 + w + 20), 184, 3, 70);
}

void drawLevelMiniature(uint8_t n) {
  pc::DosFile file;
  pc::dosOpenRead(file, levelFileName(n));
  for (int i = 0; i < 8; ++i) pc::dosReadByte(file);
  for (int column = 1; column <= kGridWidth; ++column)
    for (int row = 1; row <= kGridHeight; ++row) {
      const uint8_t cell = pc::dosReadByte(file);
      putPixel(static_cast<int16_t>(kMiniatureLeft + column),
               static_cast<int16_t>(kMiniatureTop + row), cell != 0 ? kMiniatureWall : 0, display);
    }
  pc::dosClose(file);
}

void startNewLevel(uint8_t levelCount, uint8_t& currentLevel) {
  currentLevel = static_cast<uint8_t>(levelCount + 1);
  drawLevelStatus(currentLevel, levelCount);
  drawPanel(kMiniatureFrame, -4, 65, DoubleBevel, display);
}

void commitLevelCount(uint8_t currentLevel, uint8_t& levelCount) {
  if (currentLevel != levelCount + 1) return;  // compared as ints: nothing at a count of 255
  levelCount = static_cast<uint8_t>(levelCount + 1);
  writeLevelCount(levelCount);
  drawLevelStatus(currentLevel, levelCount);
}

void runLevelList() {
  ListState s;
  s.levelCount = readLevelCount();
  s.editState = LevelChecked;
  s.currentLevel = s.levelCount;
  loadEditorFont();
  drawWholeScreen(s);
  for (;;) {
    const MouseState m = mouseReadScreen();
    const ScreenPoint p{m.x, m.y};
    drawPointer(m.x, m.y, kListPointerColour);
    if (m.buttons == kLeftButtonAlone) handleArrowsAndRefresh(s, p);
    const int button = buttonAt(p);
    pc::delayMs(kFrameMs);
    erasePointer(m.x, m.y);
    if (m.buttons == kLeftButtonAlone && button >= 0) runButton(s, button);
    // The key stays in the buffer for whatever runs next.
    if ((m.buttons == kLeftButtonAlone && pointInRect(kQuitBox, p)) || pc::keyPressed()) return;
  }
}
