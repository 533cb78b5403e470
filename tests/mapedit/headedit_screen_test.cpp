// The header editor's screen after a click: a value box counted up by a click on
// it shows the new value as a step does, and a click below the last check box
// draws nothing.
#include <gtest/gtest.h>

#include <vector>

#include "gfxcore/palette.h"
#include "gfxcore/screen.h"
#include "mapedit/editorscreen.h"
#include "mapedit/headedit.h"
#include "mapedit/mouse.h"
#include "tests/mapedit/editorfixture.h"

namespace {

using editorfixture::EditorTest;

constexpr uint8_t kLevel = 3;
// Row s of the numeric fields: a point in its value box and in the up half of
// its step box; check box n's centre.
int16_t rowY(int s) { return static_cast<int16_t>(28 + 14 * s); }
constexpr int16_t kValueX = 225, kStepUpX = 195;
constexpr int16_t kCheckX = 16;
int16_t checkY(int n) { return static_cast<int16_t>(114 + 10 * n); }
constexpr int16_t kExitX = 310, kExitY = 8;

class HeaderEditorScreen : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    loadEditorFont();
  }
  // Opens the level fresh from h, clicks at each point in turn, leaves by the exit
  // box and gives the screen as the editor left it. Each click lasts one 5 ms
  // frame: a value box held down counts up in every frame.
  static std::vector<uint8_t> clicksOn(const LevelHeader& h, const std::vector<ScreenPoint>& at) {
    writeLevel(kLevel, h, CellGrid{});
    double t = pc::headless::nowMs() + 20;
    for (const ScreenPoint& p : at) {
      clickAt(t, p.x, p.y, kLeftButtonAlone, 5);
      t += 150;
    }
    clickAt(t, kExitX, kExitY);
    EXPECT_EQ(run([] { runHeaderEditor(kLevel); }), -1);
    pc::headless::setMouse(320, 100, 0);
    return {display, display + kScreenBytes};
  }
  static int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
    return n;
  }
};

TEST_F(HeaderEditorScreen, AClickOnAValueShowsTheValueCountedUp) {
  for (int s = 0; s < 5; ++s) {
    SCOPED_TRACE(s);
    const LevelHeader h{1, 3, 25, 2, 5, 12, 20, 0};
    const std::vector<uint8_t> opened = clicksOn(h, {});
    const std::vector<uint8_t> stepped = clicksOn(h, {{kStepUpX, rowY(s)}});
    const std::vector<uint8_t> counted = clicksOn(h, {{kValueX, rowY(s)}});
    EXPECT_GT(differing(opened, stepped), 0);
    EXPECT_EQ(differing(stepped, counted), 0);
  }
}

TEST_F(HeaderEditorScreen, AClickBelowTheLastCheckBoxDrawsNothing) {
  const LevelHeader h{1, 3, 25, 2, 5, 12, 20, 0};
  const std::vector<uint8_t> opened = clicksOn(h, {});
  for (int16_t y = static_cast<int16_t>(checkY(7) + 5); y <= checkY(8) + 4; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(differing(opened, clicksOn(h, {{kCheckX, y}})), 0);
  }
  // The last box itself does toggle its mark.
  EXPECT_GT(differing(opened, clicksOn(h, {{kCheckX, checkY(7)}})), 0);
}

}  // namespace
