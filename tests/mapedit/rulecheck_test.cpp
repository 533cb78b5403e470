// The level check: its rules, a start outside the grid, the status bar and the edit state.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "gfxcore/font.h"
#include "mapedit/editorscreen.h"
#include "mapedit/rulecheck.h"
#include "mapedit/widgets.h"
#include "tests/mapedit/editorfixture.h"
#include "tests/support/testsupport.h"

namespace {

using editorfixture::EditorTest;
using LevelCheck = EditorTest;

// A level that passes every rule: start (10, 10) in an empty field.
LevelHeader passingHeader() { return LevelHeader{1, 3, 5, 1, 5, 10, 10, 0}; }

// Writes codes 1 and 2 in turn into the first `count` cells, so a count that recognises just one
// of the two codes comes out at half. There is no bounds check: `count` must not exceed the number
// of cells.
void fillPointCells(CellGrid& g, int count) {
  for (int i = 0; i < count; ++i) g.cells[i] = static_cast<uint8_t>(1 + i % 2);
}
// Sets the four orthogonal neighbours of (10, 10), the start that passingHeader() gives. The start
// cell and the diagonals stay as they were, so a case that moves the start must not rely on this
// helper.
void wallStart(CellGrid& g, uint8_t left, uint8_t right, uint8_t up, uint8_t down) {
  g.at(9, 10) = left;
  g.at(11, 10) = right;
  g.at(10, 9) = up;
  g.at(10, 11) = down;
}

// One row of the rule table: `make` breaks a passing level in place, and `expected` is the number
// of the rule reported, or 0 for a pass.
struct RuleCase {
  const char* name;
  std::function<void(LevelHeader&, CellGrid&)> make;
  uint8_t expected;
};

// The table is built on the first call and then shared. The lambdas change nothing but the header
// and grid handed to them, so the cases do not depend on their order.
const std::vector<RuleCase>& ruleCases() {
  static const std::vector<RuleCase> cases = {
      {"passing level", [](LevelHeader&, CellGrid&) {}, 0},
      {"saved straight after new",
       [](LevelHeader& h, CellGrid&) { h = LevelHeader{1, 0, 0, 0, 0, 1, 1, 0}; }, 6},
      {"pointNeeded 0", [](LevelHeader& h, CellGrid&) { h.pointNeeded = 0; }, 1},
      {"four point cells for five needed, none spawned",
       [](LevelHeader& h, CellGrid& g) {
         // With no fruit spawning, the cells alone must supply the points. Rows 20 to 23 of column
         // 30 give four, one short of the five that passingHeader() asks for.
         h.pointNumber = 0;
         for (int y = 20; y < 24; ++y) g.at(30, y) = 2;
       },
       2},
      {"four point cells for four needed",
       [](LevelHeader& h, CellGrid& g) {
         // The boundary of rule 2: a supply equal to the need is enough, 4 against 4.
         h.pointNumber = 0;
         h.pointNeeded = 4;
         fillPointCells(g, 4);
       },
       0},
      {"no point cells but fruit spawns", [](LevelHeader& h, CellGrid&) { h.pointNumber = 3; }, 0},
      // 300 does not fit in a byte: an 8-bit count would see 44.
      {"300 point cells for 100 needed",
       [](LevelHeader& h, CellGrid& g) {
         h.pointNumber = 0;
         h.pointNeeded = 100;
         fillPointCells(g, 300);
       },
       0},
      {"start on fruit", [](LevelHeader&, CellGrid& g) { g.at(10, 10) = 2; }, 0},
      {"start on an obstacle", [](LevelHeader&, CellGrid& g) { g.at(10, 10) = 3; }, 3},
      {"start on the last tile code", [](LevelHeader&, CellGrid& g) { g.at(10, 10) = 55; }, 3},
      {"wormLength 2", [](LevelHeader& h, CellGrid&) { h.wormLength = 2; }, 4},
      {"wormLength 3", [](LevelHeader& h, CellGrid&) { h.wormLength = 3; }, 0},
      {"walled in by four 9s", [](LevelHeader&, CellGrid& g) { wallStart(g, 9, 9, 9, 9); }, 5},
      {"walled in but the left is empty",
       [](LevelHeader&, CellGrid& g) { wallStart(g, 0, 9, 9, 9); }, 0},
      {"walled in but the right is fruit",
       [](LevelHeader&, CellGrid& g) { wallStart(g, 9, 1, 9, 9); }, 0},
      {"walled in but above is fruit", [](LevelHeader&, CellGrid& g) { wallStart(g, 9, 9, 2, 9); },
       0},
      {"walled in but below is empty", [](LevelHeader&, CellGrid& g) { wallStart(g, 9, 9, 9, 0); },
       0},
      {"only the diagonals walled",
       [](LevelHeader&, CellGrid& g) { g.at(9, 9) = g.at(11, 9) = g.at(9, 11) = g.at(11, 11) = 9; },
       0},
      {"walled in, diagonals free, on an obstacle itself",
       [](LevelHeader&, CellGrid& g) {
         // Rule 3 fails here too because the start cell holds 4, but rule 5 comes later and its
         // number is the one reported.
         wallStart(g, 9, 9, 9, 9);
         g.at(10, 10) = 4;
       },
       5},
      {"startX 50 with free neighbours", [](LevelHeader& h, CellGrid&) { h.startX = 50; }, 6},
      {"startX 1", [](LevelHeader& h, CellGrid&) { h.startX = 1; }, 6},
      {"startY 1", [](LevelHeader& h, CellGrid&) { h.startY = 1; }, 6},
      {"startY 38", [](LevelHeader& h, CellGrid&) { h.startY = 38; }, 6},
      {"start (49, 37) just inside",
       [](LevelHeader& h, CellGrid&) { h.startX = 49, h.startY = 37; }, 0},
      {"rules 1, 4 and 6 broken",
       [](LevelHeader& h, CellGrid&) {
         // Three rules fail at once and the highest number wins, so the result is 6 and not 1 or
         // 4.
         h.pointNeeded = 0;
         h.wormLength = 0;
         h.startX = 50;
       },
       6},
      {"rules 1 and 4 broken, start off the border",
       [](LevelHeader& h, CellGrid&) {
         // Same faults as above with the start left at (10, 10), so rule 6 passes and 4 is the
         // last failure.
         h.pointNeeded = 0;
         h.wormLength = 0;
       },
       4},
      {"rules 2 and 3 broken",
       [](LevelHeader& h, CellGrid& g) {
         // The grid holds no point cells, so 0 against 5 needed breaks rule 2, and the 3 under the
         // start breaks rule 3.
         h.pointNumber = 0;
         g.at(10, 10) = 3;
       },
       3},
  };
  return cases;
}

// Each case gets its own passing header and grid, so a lambda states just what it changes and
// nothing carries over to the next case.
TEST(LevelCheckRules, TheLastFailingRuleIsReported) {
  for (const RuleCase& c : ruleCases()) {
    LevelHeader h = passingHeader();
    CellGrid g;
    c.make(h, g);
    EXPECT_EQ(levelCheckResult(h, g), c.expected) << c.name;
  }
}

// A CellGrid with inaccessible pages on one side, so that a read outside its
// cells faults at once in any build.
class GuardedGrid {
 public:
  // Picks the side being guarded: true puts the grid's last byte right before the upper guard
  // pages, false puts its first byte right after the lower ones. On failure grid() stays null,
  // which the caller has to check.
  explicit GuardedGrid(bool flushWithEnd) {
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Four guard pages, one usable page and four more guard pages: nine in all, or 36864 bytes
    // with 4096-byte pages.
    size_ = page_ * (kGuardPages * 2 + 1);
    // Everything starts out inaccessible, and the mprotect below opens the middle page alone.
    void* m = mmap(nullptr, size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return;
    base_ = static_cast<char*>(m);
    char* usable = base_ + page_ * kGuardPages;
    // base_ is already set at this point, so the destructor still unmaps the region when this
    // early return is taken.
    if (mprotect(usable, page_, PROT_READ | PROT_WRITE) != 0) return;
    grid_ = new (flushWithEnd ? usable + page_ - sizeof(CellGrid) : usable) CellGrid{};
  }
  // Releases the whole region, the grid included, so a pointer from grid() must not outlive this
  // object.
  ~GuardedGrid() {
    if (base_ != nullptr) munmap(base_, size_);
  }
  // A copy would hold the same base_ and unmap the region a second time.
  GuardedGrid(const GuardedGrid&) = delete;
  GuardedGrid& operator=(const GuardedGrid&) = delete;
  CellGrid* grid() { return grid_; }

 private:
  // Enough for the farthest address a start byte can name: cell (255, 255).
  static constexpr size_t kGuardPages = 4;
  char* base_ = nullptr;
  CellGrid* grid_ = nullptr;
  size_t page_ = 0, size_ = 0;
};

// With 9 in every cell rules 3 and 5 could fail as well, but 6 is the last rule and must be the
// answer. The starts take in 0, one past the far edge (51 and 39) and the byte maximum 255.
TEST(LevelCheckRules, AStartOutsideTheGridCountsAsOnTheBorderAndReadsNoCellOutside) {
  struct Start {
    uint8_t x, y;
  };
  // One placement catches reads before the grid, the other reads past its end, so both are needed.
  for (bool flushWithEnd : {false, true}) {
    GuardedGrid guarded(flushWithEnd);
    ASSERT_NE(guarded.grid(), nullptr);
    CellGrid& g = *guarded.grid();
    std::memset(g.cells, 9, sizeof g.cells);  // every neighbour would block
    for (Start s : {Start{0, 0}, Start{51, 10}, Start{10, 39}, Start{255, 255}, Start{0, 10},
                    Start{10, 0}, Start{50, 39}, Start{255, 1}, Start{1, 255}}) {
      LevelHeader h = passingHeader();
      h.startX = s.x;
      h.startY = s.y;
      EXPECT_EQ(levelCheckResult(h, g), 6) << int(s.x) << "," << int(s.y);
    }
  }
}

// What the check must leave on a display filled with `fill`: the status bar and
// the outcome centred in it.
std::vector<uint8_t> expectedStatus(uint8_t fill, const std::string& text, uint8_t colour) {
  // Draws on the real display and copies the result, so the caller must refill the display
  // afterwards before running the code under test. The editor font has to be loaded first.
  std::memset(display, fill, kScreenBytes);
  drawPanel(5, 181, 314, 195, 4, 60, ThinBevel, display);
  drawTextCentred(text, kEditorFontX, kEditorFontY, 5, 314, 184, 3, 1, 1, colour, backBuffer,
                  display);
  return std::vector<uint8_t>(display, display + kScreenBytes);
}

// Each level goes through a file: writeLevel stores level 7 and checkLevelRules reads it back by
// number. A pass moves the state to LevelChecked, while a failure leaves it alone, even when it
// was LevelChecked already.
TEST_F(LevelCheck, ShowsTheOutcomeInTheStatusBarAndMovesTheStateOnlyOnSuccess) {
  struct Case {
    const char* name;
    LevelHeader header;
    bool walledIn;
    EditState before, after;
    const char* text;
    uint8_t colour;
  };
  const Case cases[] = {
      {"new level", LevelHeader{1, 0, 0, 0, 0, 1, 1, 0}, false, LevelUnchecked, LevelUnchecked,
       "error(6", 16},
      {"pass while unchecked", passingHeader(), false, LevelUnchecked, LevelChecked, "succccessful",
       85},
      {"pass while checked", passingHeader(), false, LevelChecked, LevelChecked, "succccessful",
       85},
      {"fail while checked", passingHeader(), true, LevelChecked, LevelChecked, "error(5", 16},
  };
  loadEditorFont();
  for (const Case& c : cases) {
    CellGrid g;
    if (c.walledIn) wallStart(g, 9, 9, 9, 9);
    writeLevel(7, c.header, g);
    const std::vector<uint8_t> expected = expectedStatus(33, c.text, c.colour);
    int ink = 0;
    // The fill is 33 and the panel's tones are 60, 64 and 68, so pixels of colour 16 or 85 can
    // come from the text alone. Without this count, a font that draws nothing would make both
    // pictures match and the test pass.
    for (uint8_t p : expected) ink += p == c.colour;
    ASSERT_GT(ink, 20) << "the font draws the outcome";

    std::memset(display, 33, kScreenBytes);
    EditState state = c.before;
    checkLevelRules(7, state);
    EXPECT_EQ(state, c.after) << c.name;
    EXPECT_EQ(std::memcmp(display, expected.data(), kScreenBytes), 0) << c.name;
  }
}

// The first call finds no file for level 3 and ends with code 2. The second finds one that is a
// byte too short and ends with 100. Neither run gets as far as changing the state.
TEST_F(LevelCheck, AMissingOrShortLevelFileStopsWithTheRuntimeError) {
  EditState state = LevelUnchecked;
  EXPECT_EQ(run([&] { checkLevelRules(3, state); }), 2);
  testsupport::writeFile(levelFileName(3), std::vector<uint8_t>(kLevelFileBytes - 1, 0));
  EXPECT_EQ(run([&] { checkLevelRules(3, state); }), 100);
  EXPECT_EQ(state, LevelUnchecked);
}

}  // namespace
