// The level editor as its main runs it: the clean-up of saves a killed editor left
// unfinished, the program frame, the editor's colours and mouse, and the level
// list as its body.
#include "mapedit/editor.h"

#include "gfxcore/palette.h"
#include "gfxcore/programframe.h"
#include "mapedit/editorscreen.h"
#include "mapedit/levellist.h"
#include "mapedit/mouse.h"
#include "platform/hostfile.h"
#include "play/levelfile.h"

namespace {

// The editor shows every level in these colours; a level's own palette flags
// take effect only in play. Whether a mouse answered is not looked at.
void editorSetup() {
  loadPaletteToDac(kEditorPaletteFile);
  mouseReset();
  mouseSetSpeed(40, 40);
}

// The files the editor saves: the level count and the levels "zorlev.1" and on.
bool isEditorFile(const std::string& name) {
  if (name == kLevelCountFile) return true;
  const std::string stem = levelFileName(0).substr(0, levelFileName(0).size() - 1);
  if (name.size() <= stem.size() || name.size() > stem.size() + 3 ||
      name.compare(0, stem.size(), stem) != 0)
    return false;
  int n = 0;
  for (size_t i = stem.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    n = n * 10 + (name[i] - '0');
  }
  return n >= 1 && n <= 255 && levelFileName(static_cast<uint8_t>(n)) == name;
}

}  // namespace

int runEditor() {
  // A save killed half way leaves its temporary file (".zorlev.3.XXXXXX") beside
  // the level; the editor removes its own, here in its directory, when no other
  // editor is still writing them.
  pc::hostfile::removeStaleReplacements(".", isEditorFile);
  return runProgramFrame(editorSetup, runLevelList);
}
