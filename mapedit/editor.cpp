// The level editor as its main runs it: the program frame, the editor's colours
// and mouse, and the level list as its body.
#include "mapedit/editor.h"

#include "gfxcore/palette.h"
#include "gfxcore/programframe.h"
#include "mapedit/editorscreen.h"
#include "mapedit/levellist.h"
#include "mapedit/mouse.h"

namespace {

// The editor shows every level in these colours; a level's own palette flags
// take effect only in play. Whether a mouse answered is not looked at.
void editorSetup() {
  loadPaletteToDac(kEditorPaletteFile);
  mouseReset();
  mouseSetSpeed(40, 40);
}

}  // namespace

int runEditor() { return runProgramFrame(editorSetup, runLevelList); }
