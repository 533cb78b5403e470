// The level list screen and the level count file. The count is read once at
// start and rewritten only when a new level is committed with "save".
#include "mapedit/levellist.h"

#include <array>
#include <string>

#include "gfxcore/filenames.h"
#include "mapedit/editorscreen.h"
#include "mapedit/gridedit.h"
#include "mapedit/headedit.h"
#include "mapedit/mouse.h"
#include "mapedit/pointer.h"
#include "mapedit/rulecheck.h"
#include "mapedit/widgets.h"
#include "platform/pc.h"
#include "play/cellcodes.h"
#include "play/levelfile.h"

namespace {

constexpr ScreenRect kQuitBox{6, 4, 14, 12};
constexpr ScreenRect kMiniatureFrame{19, 129, 72, 170};
constexpr ScreenRect kPreviousBox{75, 129, 82, 148};
constexpr ScreenRect kNextBox{75, 151, 82, 170};
constexpr ScreenRect kRefreshBar{19, 119, 82, 126};

// The panels of the layout, drawn in table order when the screen opens.
constexpr LayoutPanel kBackground{{0, 0, 319, 199}, DoubleBevel, 58, 3};
constexpr LayoutPanel kQuitPanel{kQuitBox, DoubleBevel, 62, 2};
constexpr LayoutPanel kMiniaturePanel{kMiniatureFrame, DoubleBevel, 65, -4};
constexpr LayoutPanel kPreviousPanel{kPreviousBox, ThinBevel, 63, 3};
constexpr LayoutPanel kNextPanel{kNextBox, ThinBevel, 63, 3};
constexpr LayoutPanel kRefreshPanel{kRefreshBar, ThinBevel, 63, 3};

// A caption is drawn twice: first its shadow, centred from two columns right of
// left and one row lower, then the text itself.
struct ShadowedCaption {
  int16_t left, right, y;  // where the text is centred
  TextLook shadow, text;
};
constexpr ShadowedCaption kTitle{0,
                                 319,
                                 7,
                                 {.spacing = 4, .scaleX = 2, .colour = 60},
                                 {.spacing = 4, .scaleX = 2, .colour = 70}};
constexpr const char* kTitleText = "level editor";

// The miniature's pixel of cell (1, 1) is one right of and below this point.
constexpr int16_t kMiniatureLeft = 20;
constexpr int16_t kMiniatureTop = 130;
constexpr uint8_t kMiniatureWall = 90;

// The level numbers in the status bar: "level(N" then, a gap further, "max&level(N".
constexpr int16_t kStatusLeft = 25;
constexpr int16_t kStatusGap = 20;
constexpr int16_t kStatusSpacing = 3;
constexpr uint8_t kStatusColour = 70;
constexpr uint8_t kSavedColour = 85;

enum ListButton { NewButton, EditButton, HeadEditButton, DebugButton, PreviewButton, SaveButton };
constexpr int kButtonCount = SaveButton + 1;
constexpr std::array<const char*, kButtonCount> kButtonLabels = {"new",   "edit",    "head edit",
                                                                 "debug", "preview", "save"};

// The buttons stand in a column, one every kButtonPitch rows; each label is
// centred over the whole screen width, kButtonLabelDrop rows below the button's top.
constexpr int16_t kButtonPitch = 26;
constexpr int16_t kButtonLabelDrop = 6;
constexpr ScreenRect buttonRect(int i) {
  return {110, static_cast<int16_t>(25 + kButtonPitch * i), 210,
          static_cast<int16_t>(45 + kButtonPitch * i)};
}
constexpr LayoutPanel buttonPanel(int i) { return {buttonRect(i), DoubleBevel, 60, 3}; }
constexpr ShadowedCaption buttonCaption(int i) {
  return {0,
          320,
          static_cast<int16_t>(buttonRect(i).y1 + kButtonLabelDrop),
          {.spacing = 3, .colour = 62},
          {.spacing = 3, .colour = 72}};
}

void drawCaption(const char* text, const ShadowedCaption& c) {
  editorTextCentred(text, static_cast<int16_t>(c.left + 2), c.right, static_cast<int16_t>(c.y + 1),
                    c.shadow);
  editorTextCentred(text, c.left, c.right, c.y, c.text);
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
      checkLevelRules(s.currentLevel, s.editState);
      break;
    case PreviewButton: showMiniature(s); break;
    case SaveButton:
      if (s.editState != LevelChecked || !isLevel(s.currentLevel)) break;
      commitLevelCount(s.currentLevel, s.levelCount);
      drawStatusBarPanel();
      drawStatusMessage("saved", kSavedColour);
      break;
    default: break;
  }
}

}  // namespace

void drawLevelListScreen() {
  drawLayoutPanel(kBackground);
  drawCaption(kTitleText, kTitle);
  drawLayoutPanel(kQuitPanel);
  for (int i = 0; i < kButtonCount; ++i) drawLayoutPanel(buttonPanel(i));
  for (int i = 0; i < kButtonCount; ++i)
    drawCaption(kButtonLabels[static_cast<size_t>(i)], buttonCaption(i));
  for (const LayoutPanel* p : {&kMiniaturePanel, &kPreviousPanel, &kNextPanel, &kRefreshPanel})
    drawLayoutPanel(*p);
}

void drawLevelStatus(uint8_t level, uint8_t count) {
  drawStatusBarPanel();
  const int16_t w = editorTextBold(numberedName("level(", level), kStatusLeft, kStatusTextY,
                                   kStatusSpacing, kStatusColour);
  editorTextBold(numberedName("max&level(", count),
                 static_cast<int16_t>(kStatusLeft + w + kStatusGap), kStatusTextY, kStatusSpacing,
                 kStatusColour);
}

// One dot a cell: the wall colour for any code but empty.
void drawLevelMiniature(uint8_t n) {
  LevelHeader header;
  CellGrid grid;
  readLevelFile(levelFileName(n), header, grid);
  for (int x = 1; x <= kGridWidth; ++x)
    for (int y = 1; y <= kGridHeight; ++y)
      putPixel(static_cast<int16_t>(kMiniatureLeft + x), static_cast<int16_t>(kMiniatureTop + y),
               grid.at(x, y) != kCodeEmpty ? kMiniatureWall : 0, display);
}

void startNewLevel(uint8_t levelCount, uint8_t& currentLevel) {
  currentLevel = static_cast<uint8_t>(levelCount + 1);
  drawLevelStatus(currentLevel, levelCount);
  drawLayoutPanel(kMiniaturePanel);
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
