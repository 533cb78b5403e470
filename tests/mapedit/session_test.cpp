// Whole runs: a level made with the mouse in the editor from an empty level set,
// checked and committed, then played in the test player from the same directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "mapedit/editor.h"
#include "platform/headless.h"
#include "tests/support/testsupport.h"
#include "wormtest/testplayer.h"

namespace {

using pc::headless::ScriptEvent;

class Script {
 public:
  // The mouse at screen (x, y) with these buttons from t on.
  Script& mouse(double t, int x, int y, uint16_t buttons) {
    ScriptEvent e;
    e.kind = ScriptEvent::Mouse;
    e.timeMs = static_cast<uint64_t>(t);
    e.mouseX = static_cast<uint16_t>(2 * x);
    e.mouseY = static_cast<uint16_t>(y);
    e.mouseButtons = buttons;
    events_.push_back(e);
    return *this;
  }
  // A press of `buttons` held for 20 ms, then released; the next step 150 ms on.
  Script& click(int x, int y, uint16_t buttons = 1) {
    mouse(t_, x, y, buttons);
    mouse(t_ + 20, x, y, 0);
    t_ += 150;
    return *this;
  }
  Script& drag(int x1, int x2, int y) {
    for (int x = x1; x <= x2; x += 5) {
      mouse(t_, x, y, 1);
      t_ += 12;
    }
    mouse(t_, x2, y, 0);
    t_ += 150;
    return *this;
  }
  Script& key(uint16_t word) {
    ScriptEvent e;
    e.kind = ScriptEvent::Key;
    e.timeMs = static_cast<uint64_t>(t_);
    e.keyWord = word;
    events_.push_back(e);
    t_ += 100;
    return *this;
  }
  Script& snap(const std::string& file) {
    ScriptEvent e;
    e.kind = ScriptEvent::Snap;
    e.timeMs = static_cast<uint64_t>(t_);
    e.file = file;
    events_.push_back(e);
    return *this;
  }
  Script& wait(double ms) {
    t_ += ms;
    return *this;
  }
  const std::vector<ScriptEvent>& events() const { return events_; }

 private:
  double t_ = 100;
  std::vector<ScriptEvent> events_;
};

// The level list's buttons, the grid and header editors' controls, in screen pixels.
constexpr int kListX = 160;
int listButtonY(int i) { return 35 + 26 * i; }
int cellX(int x) { return 5 * x + 2; }
int cellY(int y) { return 5 * y + 2; }
int stepPlusY(int field) { return 28 + 14 * field; }

class EditorSession : public testsupport::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    namespace fs = std::filesystem;
    for (const char* name : {"temp.gly", "temp.tmp", "zorpal.pal", "zorpal1.pal", "zorpfx.pal",
                             "zorpfx1.pal", "zor1.1"})
      fs::copy_file(fs::path(WORM_DATA_DIR) / name, scratchPath() / name);
    testsupport::writeFile("mapedit.dat", std::vector<uint8_t>{0});
  }
};

TEST_F(EditorSession, MakeCheckAndCommitALevelThenPlayIt) {
  Script s;
  s.click(kListX, listButtonY(0))           // new: level 1
      .click(kListX, listButtonY(1))        // edit: an empty grid of world 1; the
                                            // press that opened it paints no cell
      .click(307, 36)                       // tile 3 from the palette strip
      .drag(cellX(1), cellX(50), cellY(1))  // a wall along the top row
      .click(277, 90)                       // the "start" tool
      .click(cellX(25), cellY(19))          // the start in the middle
      .click(285, 122, 2)                   // right on "save": save and leave
      .click(kListX, listButtonY(2))        // head edit
      .click(195, stepPlusY(1))             // point.number 1
      .click(195, stepPlusY(2))             // point.needed 1
      .click(195, stepPlusY(4))
      .click(195, stepPlusY(4))
      .click(195, stepPlusY(4))
      .click(277, 32)                 // save
      .click(310, 8)                  // leave
      .click(kListX, listButtonY(3))  // debug: passes
      .snap("checked.raw")
      .click(kListX, listButtonY(5))  // save: the count becomes 1
      .key('q');
  pc::headless::Options options;
  options.script = s.events();
  const pc::headless::Result edited = pc::headless::run(runEditor, options);
  ASSERT_EQ(edited.exitCode, 0) << edited.message;

  EXPECT_EQ(testsupport::readFile("mapedit.dat"), std::vector<uint8_t>{1});
  const std::vector<uint8_t> level = testsupport::readFile("zorlev.1");
  ASSERT_EQ(level.size(), 1908u);
  EXPECT_EQ(std::vector<uint8_t>(level.begin(), level.begin() + 8),
            (std::vector<uint8_t>{1, 1, 1, 0, 3, 25, 19, 0}));
  for (int x = 1; x <= 50; ++x)
    for (int y = 1; y <= 38; ++y)
      EXPECT_EQ(level[static_cast<size_t>(8 + (x - 1) * 38 + (y - 1))], y == 1 ? 3 : 0)
          << "cell " << x << "," << y;

  // The test player plays it: the wall's minimap pixels in play are the obstacle
  // colour 30 along the top row, the rest of the top row of the field is free.
  // Key 152 completes the level, the run ends after the count's last level, and
  // Esc leaves the menu (one that lands while the menu is being built is flushed).
  Script play;
  play.wait(2900).key(0x1C0D).wait(6000).snap("play.raw").wait(100).key(0x9800);
  for (int i = 0; i < 5; ++i) play.wait(3000).key(0x011B);
  pc::headless::Options playOptions;
  playOptions.script = play.events();
  const pc::headless::Result played = pc::headless::run(wormtestProgram, playOptions);
  EXPECT_EQ(played.exitCode, 0) << played.message;
  const std::vector<uint8_t> snap = testsupport::readFile("play.raw");
  ASSERT_EQ(snap.size(), 64768u);
  for (int x = 1; x <= 50; ++x) {
    EXPECT_EQ(snap[static_cast<size_t>(155 * 320 + 261 + x)], 30)
        << "minimap of cell " << x << ",1";
    EXPECT_NE(snap[static_cast<size_t>(156 * 320 + 261 + x)], 30)
        << "minimap of cell " << x << ",2";
  }
}

}  // namespace
