// The grid editor: its layout, opening a level, and the frame loop with the
// palette strip, the six tools, "save", "load" and the exit box.
#include "mapedit/gridedit.h"

#include <array>

#include "gfxcore/filenames.h"
#include "gfxcore/picture.h"
#include "gfxcore/screen.h"
#include "mapedit/mouse.h"
#include "mapedit/pointer.h"
#include "platform/pc.h"
#include "play/levelfile.h"
#include "play/worldpicture.h"

namespace {

constexpr uint8_t kLabelColour = 70;
constexpr uint8_t kButtonTextColour = 0;
constexpr uint16_t kFrameMs = 5;
constexpr uint16_t kAfterLoadMs = 150;

constexpr std::array<const char*, 6> kToolLabels = {"put", "del", "p&o", "d&o", "get", "start"};

// The panels of the layout, drawn in table order when the screen opens.
constexpr LayoutPanel kBackground{{0, 0, 319, 199}, DoubleBevel, 60, 4};
constexpr LayoutPanel kMinimapFrame{{260, 153, 313, 194}, DoubleBevel, 62, -2};
constexpr LayoutPanel kGridFrame{{4, 4, 255, 195}, ThinBevel, 63, -3};
constexpr LayoutPanel kToolDisplayPanel{kToolDisplay, ThinBevel, 62, -4};
constexpr LayoutPanel kPaletteStripFrame{{303, 19, 311, 87}, ThinBevel, 60, -4};
constexpr LayoutPanel kPaletteBack{kPaletteBackButton, DoubleBevel, 65, 4};
constexpr LayoutPanel kPaletteForward{kPaletteForwardButton, DoubleBevel, 65, 4};
constexpr LayoutPanel kCurrentTileBox{{303, 103, 312, 111}, DoubleBevel, 63, -2};
constexpr LayoutPanel kExitBox{kGridExitBox, ThinBevel, 10, 2};
constexpr LayoutPanel kSaveButton{kGridSaveButton, DoubleBevel, 63, 4};
constexpr LayoutPanel kLoadButton{kGridLoadButton, DoubleBevel, 63, 4};
constexpr uint8_t kToolButtonColour = 63;
constexpr int16_t kToolButtonShade = 4;
// The captions of "save" and "load", plain, one pixel between characters.
constexpr ScreenPoint kSaveCaptionAt{269, 119};
constexpr ScreenPoint kLoadCaptionAt{268, 138};
constexpr int16_t kCaptionSpacing = 1;

// The level being edited and the tool state; alive while the screen runs.
struct GridSession {
  uint8_t levelNumber = 0;
  LevelHeader header{};
  CellGrid grid{};
  uint8_t currentTool = ToolPut;
  uint8_t currentTile = 1;
  uint8_t paletteOffset = 0;
};

// The top left corner of code's 5 x 5 block in the world picture: the tile
// sheet's tile for codes below 64, the same place of a lower band of 64 above.
ScreenPoint tileBlock(uint8_t code) {
  const PictureRect r = tileRect(code);
  return {r.x1, r.y1};
}

// The centre pixel of the code's block: for the tile sheet's codes that is
// (5c + 2, 2); higher codes take the centre of the same block drawCellTile copies,
// so the read stays inside the picture.
uint8_t minimapColourOf(uint8_t code) {
  const PicturePoint c = tileCentre(code);
  return getPixel(c.x, c.y, backBuffer);
}

void setMinimap(int x, int y, uint8_t colour) {
  const PicturePoint p = minimapPixel(x, y);
  putPixel(p.x, p.y, colour, display);
}

void drawCellAt(int x, int y, uint8_t code) {
  const ScreenPoint c = cellCorner(x, y);
  drawCellTile(code, c.x, c.y);
}

void putTile(int x, int y, uint8_t code, CellGrid& grid) {
  grid.at(x, y) = code;
  drawCellAt(x, y, code);
  setMinimap(x, y, minimapColourOf(code));
}

void clearCell(int x, int y, CellGrid& grid) {
  grid.at(x, y) = 0;
  drawEmptyCell(static_cast<int16_t>(x), static_cast<int16_t>(y));
  setMinimap(x, y, 0);
}

// A start that a file put outside the grid has no cell to mark.
void drawStartMarker(const LevelHeader& header) {
  if (CellGrid::contains(header.startX, header.startY))
    drawCellAt(header.startX, header.startY, kStartMarkerTile);
}

// Every cell and its minimap pixel as the grid holds them, then the start marker.
void drawAllCells(const GridSession& s) {
  for (int x = 1; x <= kGridWidth; ++x) {
    for (int y = 1; y <= kGridHeight; ++y) {
      const uint8_t code = s.grid.at(x, y);
      if (code != 0) {
        drawCellAt(x, y, code);
        setMinimap(x, y, minimapColourOf(code));
      } else {
        drawEmptyCell(static_cast<int16_t>(x), static_cast<int16_t>(y));
        setMinimap(x, y, 0);
      }
    }
  }
  drawStartMarker(s.header);
}

void drawPaletteStrip(uint8_t offset) {
  for (int k = 1; k <= kPaletteSlots; ++k) {
    const ScreenPoint p = paletteSlotTile(k);
    drawCellTile(static_cast<uint8_t>(offset + k), p.x, p.y);
  }
}

// A tool's label centred in a box: on its button, and in the tool display.
void drawToolLabel(int r, const ScreenRect& box) {
  editorTextCentredPlain(kToolLabels[static_cast<size_t>(r)], box.x1,
                         static_cast<int16_t>(box.x2 - 1), static_cast<int16_t>(box.y1 + 2),
                         kCaptionSpacing, kLabelColour);
}

void drawLayout() {
  for (const LayoutPanel* p :
       {&kBackground, &kMinimapFrame, &kGridFrame, &kToolDisplayPanel, &kPaletteStripFrame,
        &kPaletteBack, &kPaletteForward, &kCurrentTileBox, &kExitBox})
    drawLayoutPanel(*p);
  loadEditorFont();
  drawLayoutPanel(kSaveButton);
  editorTextPlain("save", kSaveCaptionAt.x, kSaveCaptionAt.y, kCaptionSpacing, kButtonTextColour);
  drawLayoutPanel(kLoadButton);
  editorTextPlain("load", kLoadCaptionAt.x, kLoadCaptionAt.y, kCaptionSpacing, kButtonTextColour);
  for (int r = 0; r < static_cast<int>(kToolLabels.size()); ++r) {
    const ScreenRect b = gridToolButton(r);
    drawPanel(b, kToolButtonShade, kToolButtonColour, ThinBevel, display);
    drawToolLabel(r, b);
  }
}

void openNewLevel(GridSession& s) {
  s.header = LevelHeader{0, 0, 0, 0, 0, 0, 0, 0};
  for (int x = 1; x <= kGridWidth; ++x) {
    for (int y = 1; y <= kGridHeight; ++y) {
      s.grid.at(x, y) = 0;
      drawEmptyCell(static_cast<int16_t>(x), static_cast<int16_t>(y));
      setMinimap(x, y, 0);
    }
  }
  s.header.world = 1;
  s.header.startX = 1;
  s.header.startY = 1;
  loadPicture(numberedName("zor1.", s.header.world), backBuffer);
}

void openLevelFile(GridSession& s) {
  readLevelFile(levelFileName(s.levelNumber), s.header, s.grid);
  loadPicture(numberedName("zor1.", s.header.world), backBuffer);
  drawAllCells(s);
}

void showCurrentTile(uint8_t code) { drawCellTile(code, kCurrentTileAt.x, kCurrentTileAt.y); }

void selectTool(GridSession& s, int r) {
  s.currentTool = static_cast<uint8_t>(r);
  drawLayoutPanel(kToolDisplayPanel);
  drawToolLabel(r, kToolDisplay);
}

void applyTool(GridSession& s, int x, int y) {
  const uint8_t code = s.grid.at(x, y);
  switch (s.currentTool) {
    case ToolPut: putTile(x, y, s.currentTile, s.grid); break;
    case ToolDel: clearCell(x, y, s.grid); break;
    case ToolPutOnEmpty:
      if (code == 0) putTile(x, y, s.currentTile, s.grid);
      break;
    case ToolDelOfTile:
      if (code == s.currentTile) clearCell(x, y, s.grid);
      break;
    case ToolGet:
      if (code != 0) {
        s.currentTile = code;
        showCurrentTile(code);
      }
      break;
    case ToolStart:
      if (code == 0) {
        const int oldX = s.header.startX, oldY = s.header.startY;
        if (CellGrid::contains(oldX, oldY) && s.grid.at(oldX, oldY) == 0)
          clearCell(oldX, oldY, s.grid);
        s.header.startX = static_cast<uint8_t>(x);
        s.header.startY = static_cast<uint8_t>(y);
        drawCellAt(x, y, kStartMarkerTile);
        setMinimap(x, y, kStartMinimapColour);
      }
      break;
    default: break;
  }
}

// Save and load answer any button.
void anyButtonActions(GridSession& s, ScreenPoint p, EditState& editState) {
  if (pointInRect(kGridSaveButton, p)) {
    writeLevelFile(levelFileName(s.levelNumber), s.header, s.grid);
    editState = LevelUnchecked;
  }
  if (pointInRect(kGridLoadButton, p) && editState != LevelNew) {
    readLevelFile(levelFileName(s.levelNumber), s.header, s.grid);
    drawAllCells(s);
    pc::delayMs(kAfterLoadMs);
  }
}

// The left button alone: the palette strip and its buttons, the tools, the cells.
// Held down, each acts again in every frame, so a held scroll button scrolls one
// code per frame and a tool paints every cell the pointer passes.
void leftButtonActions(GridSession& s, ScreenPoint p) {
  const bool onBack = pointInRect(kPaletteBackButton, p);
  const bool onForward = pointInRect(kPaletteForwardButton, p);
  if (onBack && s.paletteOffset > 0) --s.paletteOffset;
  if (onForward && s.paletteOffset < kLastPaletteOffset) ++s.paletteOffset;
  if (onBack || onForward) drawPaletteStrip(s.paletteOffset);

  // Neighbouring slots share a row; there the later slot wins.
  int slot = 0;
  for (int k = 1; k <= kPaletteSlots; ++k)
    if (pointInRect(paletteSlotArea(k), p)) slot = k;
  if (slot != 0) {
    s.currentTile = static_cast<uint8_t>(s.paletteOffset + slot);
    showCurrentTile(s.currentTile);
  }

  for (int r = 0; r < static_cast<int>(kToolLabels.size()); ++r)
    if (pointInRect(gridToolButton(r), p)) selectTool(s, r);

  // The cells' squares tile the grid without overlap: one cell at most is hit.
  if (p.x >= kTileSize && p.y >= kTileSize) {
    const int x = p.x / kTileSize, y = p.y / kTileSize;
    if (CellGrid::contains(x, y)) applyTool(s, x, y);
  }
}

}  // namespace

void drawCellTile(uint8_t code, int16_t px, int16_t py) {
  const ScreenPoint b = tileBlock(code);
  for (int16_t i = 0; i < kTileSize; ++i)
    for (int16_t j = 0; j < kTileSize; ++j)
      putPixel(static_cast<int16_t>(px + i), static_cast<int16_t>(py + j),
               getPixel(static_cast<int16_t>(b.x + i), static_cast<int16_t>(b.y + j), backBuffer),
               display);
}

void drawEmptyCell(int16_t x, int16_t y) {
  const uint8_t colour = static_cast<uint8_t>(50 + (x % 2 == 0 ? 5 : 0) + (y % 2 == 0 ? 5 : 0));
  const ScreenPoint c = cellCorner(x, y);
  drawPanel(c.x, c.y, static_cast<int16_t>(c.x + kTileSize - 1),
            static_cast<int16_t>(c.y + kTileSize - 1), -4, colour, Flat, display);
}

void runGridEditor(uint8_t levelNumber, EditState& editState) {
  GridSession s;
  s.levelNumber = levelNumber;
  drawLayout();
  if (editState == LevelNew)
    openNewLevel(s);
  else
    openLevelFile(s);
  // The world picture has covered the first copy of the font.
  loadEditorFont();
  drawPaletteStrip(s.paletteOffset);

  ScreenPresses presses;
  for (;;) {
    const MouseState m = mouseReadScreen(presses);
    const ScreenPoint p{m.x, m.y};
    if (m.buttons != 0) anyButtonActions(s, p, editState);
    if (m.buttons == kLeftButtonAlone) leftButtonActions(s, p);
    // The pointer is on the screen only during the wait, after the frame's drawing.
    drawPointer(m.x, m.y, kEditorPointerColour);
    pc::delayMs(kFrameMs);
    erasePointer(m.x, m.y);
    if ((m.buttons == kRightButtonAlone && pointInRect(kGridSaveButton, p)) ||
        (m.buttons == kLeftButtonAlone && pointInRect(kGridExitBox, p)))
      return;
  }
}
