// The editor's test machine.
#include "tests/mapedit/editorfixture.h"

#include <filesystem>

#include "gfxcore/palette.h"
#include "mapedit/editorscreen.h"
#include "platform/headless.h"

namespace editorfixture {

// The base class goes first because the copies below need its scratch directory. Tests work on
// copies, so they can write levels without touching the shipped data; only worlds 1 to 3 exist
// here.
void EditorTest::SetUp() {
  HeadlessTest::SetUp();
  namespace fs = std::filesystem;
  for (const char* name : {"temp.gly", "zorpal.pal", "zor1.1", "zor1.2", "zor1.3"})
    fs::copy_file(fs::path(WORM_DATA_DIR) / name, scratchPath() / name);
  allocateBackBuffer();
  setGraphicsMode();
  loadPaletteToDac(kEditorPaletteFile);  // snapshots in the editor's own colours
}

void EditorTest::TearDown() {
  // GoogleTest calls TearDown even after a failed SetUp, so the buffer may never have been
  // allocated.
  if (backBuffer != nullptr) freeBackBuffer();
  HeadlessTest::TearDown();
}

// The state holds until the next mouse event. Times are cut to whole milliseconds, so 2.9 becomes
// 2, and must not be negative.
void EditorTest::mouseAt(double atMs, int16_t x, int16_t y, uint16_t buttons) {
  pc::headless::ScriptEvent e;
  e.kind = pc::headless::ScriptEvent::Mouse;
  e.timeMs = static_cast<uint64_t>(atMs);
  e.mouseX = static_cast<uint16_t>(2 * x);
  e.mouseY = static_cast<uint16_t>(y);
  e.mouseButtons = buttons;
  pc::headless::addEvents({e});
}

// The default hold of 8 ms always spans a multiple of 5 ms, when the grid editor reads the mouse.
void EditorTest::clickAt(double atMs, int16_t x, int16_t y, uint16_t buttons, double holdMs) {
  mouseAt(atMs, x, y, buttons);
  mouseAt(atMs + holdMs, x, y, 0);
}

void EditorTest::keyAt(double atMs, uint16_t keyWord) {
  pc::headless::ScriptEvent e;
  e.kind = pc::headless::ScriptEvent::Key;
  e.timeMs = static_cast<uint64_t>(atMs);
  e.keyWord = keyWord;
  pc::headless::addEvents({e});
}

int EditorTest::run(const std::function<void()>& fn) { return pc::headless::exitCodeOf(fn); }

// Values are written unchecked, so a test can store a start off the grid or a world that has no
// picture.
void EditorTest::writeLevel(uint8_t n, const LevelHeader& header, const CellGrid& grid) {
  std::vector<uint8_t> bytes = headerBytes(header);
  bytes.insert(bytes.end(), std::begin(grid.cells), std::end(grid.cells));
  testsupport::writeFile(levelFileName(n), bytes);
}

void EditorTest::readLevel(uint8_t n, LevelHeader& header, CellGrid& grid) {
  const std::vector<uint8_t> bytes = testsupport::readFile(levelFileName(n));
  // A failed ASSERT returns from this helper only: the test runs on with header and grid
  // unchanged. It also keeps the copy below within grid.cells.
  ASSERT_EQ(bytes.size(), static_cast<size_t>(kLevelFileBytes)) << levelFileName(n);
  header =
      LevelHeader{bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]};
  std::copy(bytes.begin() + 8, bytes.end(), std::begin(grid.cells));
}

void EditorTest::writeCount(uint8_t count) {
  testsupport::writeFile(kLevelCountFile, std::vector<uint8_t>{count});
}

// readLevel reverses this order, and its offset of 8 is the number of bytes listed here; change
// them together.
std::vector<uint8_t> headerBytes(const LevelHeader& h) {
  return {h.world,      h.pointNumber, h.pointNeeded, h.pointAdd,
          h.wormLength, h.startX,      h.startY,      h.flags};
}

}  // namespace editorfixture
