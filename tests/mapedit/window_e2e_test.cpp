// mapedit in a real window (Xvfb, the test program's own) at a size other than its
// default, driven with real pointer and key events through xdotool (XTEST): a new
// level is made, checked and committed, each click waited for until its effect
// shows (the editor draws its own pointer, so the picture also tells when the
// pointer has arrived), and the bytes of the level file and of the level count are
// what the clicks made. The level list is recognised by its pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/programwindow.h"
#include "tests/support/xwindow.h"

namespace {

using testsupport::readBytes;

class MapeditWindow : public testsupport::ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    testsupport::copyFiles(WORM_DATA_DIR, dir_ / "data", {"mapedit", "wormtest"});
    countBefore_ = readBytes(dir_ / "data" / "mapedit.dat");
    ASSERT_EQ(countBefore_.size(), 1u);
  }
  std::vector<uint8_t> countBefore_;
};

TEST_F(MapeditWindow, AResizedWindowMakesChecksAndCommitsANewLevel) {
  start(MAPEDIT_PATH, "mapedit", {}, dir_ / "data");
  ASSERT_TRUE(waitForScreen("mapedit_list")) << "the level list";
  // A wide window: the picture is letterboxed with bars left and right.
  testsupport::xdotool("windowsize --sync " + std::to_string(window_) + " 1100 600");
  ASSERT_TRUE(waitForPicture([](const testsupport::Picture& p) {
    return p.width == 1100 && p.height == 600 && p.at(0, 300) == 0 && p.at(1099, 300) == 0 &&
           p.at(550, 300) != 0;
  })) << "no letterboxed picture at 1100 x 600";
  measure();
  ASSERT_EQ(picW_, 800);
  ASSERT_EQ(picX_, 150);
  XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
  XSync(display_, False);

  const int level = countBefore_[0] + 1;
  const std::string levelFile = "zorlev." + std::to_string(level);
  const auto levelBytes = [&] { return readBytes(dir_ / "data" / levelFile); };
  clickAndSee(160, 35);                                           // new
  clickAndSee(160, 61);                                           // edit: the grid editor
  clickAndSee(307, 36);                                           // tile 3 of the palette strip
  for (int x : {10, 11, 12}) clickAndSee(5 * x + 2, 5 * 10 + 2);  // three cells in row 10
  clickAndSee(277, 90);                                           // the "start" tool
  clickAndSee(5 * 20 + 2, 5 * 20 + 2);                            // start at (20, 20)
  clickAndSee(285, 122, 3, [&] { return levelBytes().size() == 1908; });  // save and leave
  ASSERT_TRUE(waitForScreen("mapedit_list")) << "the level list after the grid editor";
  clickAndSee(160, 87);                                       // head edit
  clickAndSee(195, 28 + 14 * 1);                              // point.number 1
  clickAndSee(195, 28 + 14 * 2);                              // point.needed 1
  for (int i = 0; i < 3; ++i) clickAndSee(195, 28 + 14 * 4);  // zor.length 3
  const std::vector<uint8_t> gridSaved = levelBytes();
  clickAndSee(277, 32, 1, [&] { return levelBytes() != gridSaved; });  // save
  clickAndSee(310, 8);                                                 // leave
  ASSERT_TRUE(waitForScreen("mapedit_list")) << "the level list after the header editor";
  clickAndSee(160, 113);  // debug: passes
  clickAndSee(160, 165, 1,
              [&] { return readBytes(dir_ / "data" / "mapedit.dat") != countBefore_; });
  ASSERT_TRUE(program_->running());
  key("q");
  const std::optional<int> code = program_->waitExit(5000);
  ASSERT_TRUE(code.has_value()) << "mapedit did not end on a key";
  EXPECT_EQ(*code, 0);

  EXPECT_EQ(readBytes(dir_ / "data" / "mapedit.dat"),
            std::vector<uint8_t>{static_cast<uint8_t>(level)});
  const std::vector<uint8_t> bytes = levelBytes();
  ASSERT_EQ(bytes.size(), 1908u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
            (std::vector<uint8_t>{1, 1, 1, 0, 3, 20, 20, 0}));
  for (int x = 1; x <= 50; ++x)
    for (int y = 1; y <= 38; ++y) {
      const bool wall = y == 10 && x >= 10 && x <= 12;
      EXPECT_EQ(bytes[static_cast<size_t>(8 + (x - 1) * 38 + (y - 1))], wall ? 3 : 0)
          << "cell " << x << "," << y;
    }
}

}  // namespace
