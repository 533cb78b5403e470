// The grid editor: the level's 50 x 38 cells painted with the mouse, a palette
// of tiles, six tools, a minimap, and saving and reloading the level file.
#pragma once

#include <cstdint>

#include "mapedit/editorscreen.h"
#include "play/playpanel.h"
#include "play/worldpicture.h"

// Runs the screen for level levelNumber until it is left. Starts from an empty
// grid in LevelNew, else from the file; "save" moves editState to LevelUnchecked.
void runGridEditor(uint8_t levelNumber, EditState& editState);

// The 5 x 5 tile of code from the world picture in the backBuffer, opaque, with
// its top left corner at (px, py) of the display.
void drawCellTile(uint8_t code, int16_t px, int16_t py);
// Cell (x, y) (1-based) as an empty square of the checkerboard: 54, 59 or 64.
void drawEmptyCell(int16_t x, int16_t y);

// Where the screen's controls lie (both corners included), for the screen and its tests.
inline constexpr ScreenRect kGridSaveButton{258, 114, 312, 130};
inline constexpr ScreenRect kGridLoadButton{258, 133, 312, 149};
inline constexpr ScreenRect kGridExitBox{312, 3, 315, 5};
inline constexpr ScreenRect kPaletteBackButton{302, 7, 312, 17};
inline constexpr ScreenRect kPaletteForwardButton{302, 89, 312, 99};
inline constexpr ScreenRect kToolDisplay{258, 99, 297, 110};
// Tool button r (0..5), in the order of GridTool.
constexpr ScreenRect gridToolButton(int r) {
  return {258, static_cast<int16_t>(9 + 15 * r), 297, static_cast<int16_t>(20 + 15 * r)};
}
// Slot k (1..11) of the palette strip: its tile's top left corner and the area a
// click picks it in (one row taller than the tile, shared with the next slot).
constexpr ScreenPoint paletteSlotTile(int k) { return {305, static_cast<int16_t>(15 + 6 * k)}; }
constexpr ScreenRect paletteSlotArea(int k) {
  return {305, static_cast<int16_t>(15 + 6 * k), 310, static_cast<int16_t>(21 + 6 * k)};
}
inline constexpr ScreenPoint kCurrentTileAt{305, 105};
// Cell (x, y) (1-based) covers the 5 x 5 square from here, as in play; its
// minimap pixel is where the play screen's minimap has it (minimapPixel).
constexpr ScreenPoint cellCorner(int x, int y) { return {cellLeft(x), cellTop(y)}; }

enum GridTool : uint8_t { ToolPut, ToolDel, ToolPutOnEmpty, ToolDelOfTile, ToolGet, ToolStart };
inline constexpr int kPaletteSlots = 11;
inline constexpr uint8_t kLastPaletteOffset = 44;  // the strip then shows codes 45..55
inline constexpr uint8_t kStartMarkerTile = 63;
inline constexpr uint8_t kStartMinimapColour = 75;
