// The editor's shared text calls and status bar.
#include "mapedit/editorscreen.h"

// Binds the editor's text and panel drawing to fixed surfaces: glyphs come from the strip at (274,
// 5) in backBuffer, and output goes to display. The strip must be loaded before the first text
// call and again after a world picture covers it, as runGridEditor does. The header editor loads
// no font and relies on the strip already being there.
void loadEditorFont() { loadFont(kEditorFontFile, kEditorFontX, kEditorFontY, backBuffer); }

namespace {

constexpr LayoutPanel kStatusBarPanel{kStatusBar, ThinBevel, 60, 4};
constexpr int16_t kStatusMessageSpacing = 3;

}  // namespace

void drawLayoutPanel(const LayoutPanel& panel) { drawPanel(panel, display); }

void drawStatusBarPanel() { drawLayoutPanel(kStatusBarPanel); }

// Draws text only; callers run drawStatusBarPanel first, or the previous message would remain
// underneath.
void drawStatusMessage(const std::string& text, uint8_t colour) {
  editorTextCentred(text, kStatusBar.x1, kStatusBar.x2, kStatusTextY,
                    {.spacing = kStatusMessageSpacing, .colour = colour});
}

// The result must stay a width, not an end column: drawLevelStatus places its second text at 25 +
// width + 20.
int16_t editorTextBold(const std::string& text, int16_t x, int16_t y, int16_t spacing,
                       uint8_t colour) {
  return drawTextBold(text, kEditorFontX, kEditorFontY, x, y, spacing, colour, backBuffer, display);
}

int16_t editorTextPlain(const std::string& text, int16_t x, int16_t y, int16_t spacing,
                        uint8_t colour) {
  return drawTextPlain(text, kEditorFontX, kEditorFontY, x, y, spacing, colour, backBuffer,
                       display);
}

void editorTextCentred(const std::string& text, int16_t left, int16_t right, int16_t y,
                       const TextLook& look) {
  drawTextCentred(text, kEditorFontX, kEditorFontY, left, right, y, look, backBuffer, display);
}

void editorTextCentredPlain(const std::string& text, int16_t left, int16_t right, int16_t y,
                            int16_t spacing, uint8_t colour) {
  drawTextCentredPlain(text, kEditorFontX, kEditorFontY, left, right, y, spacing, colour,
                       backBuffer, display);
}
