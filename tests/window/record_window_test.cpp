// Recorded runs of the real programs in a window (Xvfb, the test program's own):
// wormtest and mapedit run with --record and --snap-at-exit in a copy of the data
// directory, driven through xdotool (XTEST), and the record replayed by wormrun in a
// second copy must end with the same picture, byte for byte, and the same files.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/programwindow.h"
#include "tests/support/xwindow.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Picture;
using testsupport::readBytes;
using testsupport::readText;

// Every regular file of a directory by name, with its bytes.
std::map<std::string, std::vector<uint8_t>> filesOf(const fs::path& dir) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = readBytes(entry.path());
  return files;
}

class RecordedWindowRun : public testsupport::ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    for (const char* copy : {"window", "replay"})
      testsupport::copyFiles(WORM_DATA_DIR, dir_ / copy, {"mapedit", "wormtest"});
  }

  void TearDown() override {
    if (HasFailure())
      std::fprintf(stderr, "the window run's record:\n%s\n", readText(dir_ / "rec.txt").c_str());
    ProgramWindowTest::TearDown();
  }

  // Starts program recorded in the window copy and waits for its window.
  void startRecorded(const char* path, const std::string& title) {
    start(path, title,
          {"--record", (dir_ / "rec.txt").string(), "--snap-at-exit", (dir_ / "a.raw").string()},
          dir_ / "window");
  }

  // Waits until the picture has changed n times: time passing in the program.
  void changes(int n) {
    for (int i = 0; i < n; ++i) {
      const std::optional<Picture> before = picture();
      ASSERT_TRUE(before);
      ASSERT_TRUE(waitForPicture(
          [&](const Picture& p) { return testsupport::differingShare(p, *before) > 0; }, 5000));
    }
  }

  // Replays the record in the replay copy: wormrun's exit code and last line.
  std::pair<int, std::string> replay(const std::string& program) {
    const std::string out = (dir_ / "replay.out").string();
    const std::string command = std::string("'") + WORMRUN_PATH + "' " + program + " --dir '" +
                                (dir_ / "replay").string() + "' --script '" +
                                (dir_ / "rec.txt").string() + "' --snap-at-exit '" +
                                (dir_ / "b.raw").string() + "' > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    std::string text = readText(out);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const std::string last = text.substr(text.find_last_of('\n') + 1);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, last};
  }

  // The window run and the replay ended alike: exit code, picture, files.
  void expectTheSameEnd(const std::string& program, int exitCode) {
    const std::vector<uint8_t> a = readBytes(dir_ / "a.raw");
    ASSERT_EQ(a.size(), 64768u) << "the window's snapshot at exit";
    const auto [code, last] = replay(program);
    EXPECT_EQ(code, exitCode) << readText(dir_ / "replay.out");
    EXPECT_EQ(last.rfind("wormrun: exit " + std::to_string(exitCode) + " at ", 0), 0u) << last;
    const std::vector<uint8_t> b = readBytes(dir_ / "b.raw");
    EXPECT_TRUE(a == b) << "the window's and the replay's pictures at exit differ";
    EXPECT_TRUE(filesOf(dir_ / "window") == filesOf(dir_ / "replay"))
        << "the window's and the replay's files differ";
  }
};

// A level started from the menu, the worm steered, the window closed in play.
TEST_F(RecordedWindowRun, WormtestClosedInPlayReplaysToTheSamePicture) {
  startRecorded(WORMTEST_PATH, "wormtest");
  testsupport::xdotool("mousemove --window " + std::to_string(window_) + " 10 10");
  const auto menu = settled(300, 20000);
  ASSERT_TRUE(menu.has_value()) << "the menu did not settle";
  key("Return");
  // Play: unlike the menu, and still but for the palette's flicker.
  ASSERT_TRUE(settled(500, 30000, &*menu, 0.02)) << "the window never settled on a level";
  // Each turn after the worm has moved on a few ticks.
  for (const char* k : {"Up", "Left", "Down", "Right", "Up", "Right"}) {
    key(k);
    changes(3);
  }
  ASSERT_TRUE(program_->running());
  testsupport::sendClose(display_, window_);
  const std::optional<int> code = program_->waitExit(5000);
  ASSERT_TRUE(code.has_value()) << "wormtest did not end when its window was closed";
  EXPECT_EQ(*code, 0);
  const std::string record = readText(dir_ / "rec.txt");
  EXPECT_EQ(record.rfind("seed ", 0), 0u) << record;
  EXPECT_NE(record.find(" key Enter\n"), std::string::npos) << record;
  EXPECT_NE(record.find(" key Right\n"), std::string::npos) << record;
  ASSERT_GE(record.size(), 6u);
  EXPECT_EQ(record.substr(record.size() - 6), " quit\n") << record;
  expectTheSameEnd("wormtest", 0);
}

// The time of the first line of the record holding what, or -1.
long timeOfLine(const std::string& record, const std::string& what) {
  const size_t at = record.find(what);
  if (at == std::string::npos) return -1;
  const size_t start = record.rfind('\n', at) + 1;
  return std::stol(record.substr(start, at - start));
}

// Paused in play for 1.5 s: the record has neither the pause nor the key that
// ended it, and no time passes in it meanwhile; the replay ends alike.
TEST_F(RecordedWindowRun, APauseInPlayIsNoTimeInTheRecord) {
  startRecorded(WORMTEST_PATH, "wormtest");
  testsupport::xdotool("mousemove --window " + std::to_string(window_) + " 10 10");
  const auto menu = settled(300, 20000);
  ASSERT_TRUE(menu.has_value()) << "the menu did not settle";
  key("Return");
  ASSERT_TRUE(settled(500, 30000, &*menu, 0.02)) << "the window never settled on a level";
  key("Up");
  changes(2);
  key("Pause");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  key("x");
  key("Left");
  changes(2);
  testsupport::sendClose(display_, window_);
  ASSERT_EQ(program_->waitExit(5000), std::optional<int>(0));
  const std::string record = readText(dir_ / "rec.txt");
  EXPECT_EQ(record.find(" key x\n"), std::string::npos) << "the key that ended the pause";
  EXPECT_EQ(record.find("Pause"), std::string::npos);
  const long up = timeOfLine(record, " key Up\n"), left = timeOfLine(record, " key Left\n");
  ASSERT_GE(up, 0);
  ASSERT_GT(left, up);
  EXPECT_LT(left - up, 1200) << "the pause passed as time in the record";
  expectTheSameEnd("wormtest", 0);
}

// A level made, checked and saved with the pointer, then the editor left with a key.
TEST_F(RecordedWindowRun, MapeditSessionReplaysToTheSameLevelFiles) {
  const std::vector<uint8_t> count = readBytes(dir_ / "window" / "mapedit.dat");
  ASSERT_EQ(count.size(), 1u);
  startRecorded(MAPEDIT_PATH, "mapedit");
  ASSERT_TRUE(waitForScreen("mapedit_list")) << "the level list";
  const int level = count[0] + 1;
  const fs::path levelFile = dir_ / "window" / ("zorlev." + std::to_string(level));
  clickAndSee(160, 35);                                           // new
  clickAndSee(160, 61);                                           // edit: the grid editor
  clickAndSee(307, 36);                                           // tile 3 of the palette strip
  for (int x : {10, 11, 12}) clickAndSee(5 * x + 2, 5 * 10 + 2);  // three cells in row 10
  clickAndSee(277, 90);                                           // the "start" tool
  clickAndSee(5 * 20 + 2, 5 * 20 + 2);                            // start at (20, 20)
  clickAndSee(285, 122, 3, [&] { return readBytes(levelFile).size() == 1908; });  // save, leave
  ASSERT_TRUE(waitForScreen("mapedit_list")) << "the level list after the grid editor";
  clickAndSee(160, 87);                                       // head edit
  clickAndSee(195, 28 + 14 * 1);                              // point.number 1
  clickAndSee(195, 28 + 14 * 2);                              // point.needed 1
  for (int i = 0; i < 3; ++i) clickAndSee(195, 28 + 14 * 4);  // zor.length 3
  const std::vector<uint8_t> gridSaved = readBytes(levelFile);
  clickAndSee(277, 32, 1, [&] { return readBytes(levelFile) != gridSaved; });  // save
  clickAndSee(310, 8);                                                         // leave
  ASSERT_TRUE(waitForScreen("mapedit_list")) << "the level list after the header editor";
  clickAndSee(160, 113);  // debug: passes
  clickAndSee(160, 165, 1, [&] { return readBytes(dir_ / "window" / "mapedit.dat") != count; });
  ASSERT_TRUE(program_->running());
  key("q");
  const std::optional<int> code = program_->waitExit(5000);
  ASSERT_TRUE(code.has_value()) << "mapedit did not end on a key";
  EXPECT_EQ(*code, 0);
  // The session did what it was meant to: the new level is counted and saved.
  EXPECT_EQ(readBytes(dir_ / "window" / "mapedit.dat"),
            std::vector<uint8_t>{static_cast<uint8_t>(level)});
  EXPECT_EQ(readBytes(dir_ / "window" / ("zorlev." + std::to_string(level))).size(), 1908u);
  const std::string record = readText(dir_ / "rec.txt");
  EXPECT_NE(record.find(" mouse "), std::string::npos) << record;
  EXPECT_EQ(record.find(" quit"), std::string::npos) << record;
  expectTheSameEnd("mapedit", 0);
}

}  // namespace
