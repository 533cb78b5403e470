// The level editor as its main runs it: the program frame with the editor's own
// set-up. The editor's screens come later; for now the body is empty.
#include "mapedit/editor.h"

#include "gfxcore/palette.h"
#include "gfxcore/programframe.h"
#include "mapedit/mouse.h"

namespace {

void editorSetup() {
  loadPaletteToDac("zorpal.pal");  // missing: run-time error 2
  mouseReset();
  mouseSetSpeed(40, 40);
}

void editorBody() {}

}  // namespace

int mapeditProgram() { return runProgramFrame(editorSetup, editorBody); }
