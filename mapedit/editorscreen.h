// What every editor screen shares: the edit state of the current level, the font
// strip, the text calls bound to it and the display, the status bar, the pointer colours.
#pragma once

#include <cstdint>
#include <string>

#include "gfxcore/font.h"
#include "mapedit/widgets.h"

// Whether the current level's file exists and has passed the check since the
// grid editor last wrote it.
enum EditState : uint8_t {
  LevelChecked = 0,    // the file exists and passed the check (or was there at start)
  LevelNew = 1,        // "new": no file yet
  LevelUnchecked = 2,  // the grid editor saved it; not checked since
};

// The font strip in the backBuffer: right of the tile sheet's rows, where a world
// picture that the grid editor loads overwrites it.
inline constexpr const char* kEditorFontFile = "temp.gly";
inline constexpr int16_t kEditorFontX = 274;
inline constexpr int16_t kEditorFontY = 5;
void loadEditorFont();

inline constexpr const char* kEditorPaletteFile = "zorpal.pal";

inline constexpr uint8_t kListPointerColour = 30;
inline constexpr uint8_t kEditorPointerColour = 190;

// The bar along the bottom of the level list that shows the level numbers and
// the check's outcome.
inline constexpr ScreenRect kStatusBar{5, 181, 314, 195};
// Texts in the status bar have their top at this row.
inline constexpr int16_t kStatusTextY = 184;
void drawStatusBarPanel();
// A message centred in the status bar, as "saved" and the check's outcome are.
void drawStatusMessage(const std::string& text, uint8_t colour);

// A panel of a screen's layout table on the display.
void drawLayoutPanel(const LayoutPanel& panel);

// The text operations with the editor's font strip, drawing on the display.
int16_t editorTextBold(const std::string& text, int16_t x, int16_t y, int16_t spacing,
                       uint8_t colour);
int16_t editorTextPlain(const std::string& text, int16_t x, int16_t y, int16_t spacing,
                        uint8_t colour);
void editorTextCentred(const std::string& text, int16_t left, int16_t right, int16_t y,
                       const TextLook& look);
void editorTextCentredPlain(const std::string& text, int16_t left, int16_t right, int16_t y,
                            int16_t spacing, uint8_t colour);
