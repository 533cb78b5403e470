// The editor's shared text calls and status bar.
#include "mapedit/editorscreen.h"

#include "gfxcore/font.h"

void loadEditorFont() { loadFont(kEditorFontFile, kEditorFontX, kEditorFontY, backBuffer); }

void drawStatusBarPanel() { drawPanel(kStatusBar, 4, 60, ThinBevel, display); }

void drawStatusMessage(const std::string& text, uint8_t colour) {
  editorTextCentred(text, kStatusBar.x1, kStatusBar.x2, 184, 3, 1, 1, colour);
}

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
                       int16_t spacing, int16_t scaleX, int16_t scaleY, uint8_t colour) {
  drawTextCentred(text, kEditorFontX, kEditorFontY, left, right, y, spacing, scaleX, scaleY, colour,
                  backBuffer, display);
}

void editorTextCentredPlain(const std::string& text, int16_t left, int16_t right, int16_t y,
                            int16_t spacing, uint8_t colour) {
  drawTextCentredPlain(text, kEditorFontX, kEditorFontY, left, right, y, spacing, colour,
                       backBuffer, display);
}
