// The player's settings file: where it is, which lines it reads and which it
// reports and ignores, a file that cannot be read, and the command line winning
// over it; and the key map's names of host keys.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/keymap.h"
#include "platform/settings.h"
#include "platform/windowcli.h"

namespace {

using Scaling = pc::WindowOptions::Scaling;
using pc::keys::Key;
using pc::keys::mappedKey;
namespace fs = std::filesystem;

// The text comes from memory, and s.conf is only the label put in front of the reports, which is
// why the tests below look for it at the start of a fault.
pc::Settings parse(const std::string& text, std::vector<std::string>& faults) {
  return pc::parseSettings(text, "s.conf", faults);
}

TEST(Settings, GoodLinesSetWhatTheySay) {
  std::vector<std::string> faults;
  // Each line also tries a freedom of the format: a comment line, a blank line, leading blanks, no
  // blanks around the equals sign, a trailing comment, a carriage return before the newline, a
  // lower-case key letter and a tab after the word key.
  const pc::Settings s = parse(
      "# kept from run to run\n"
      "\n"
      "window = 1280x960\n"
      "  fullscreen=yes   # trailing comment\n"
      "scaling = nearest\r\n"
      "focus-pause = no\n"
      "key W = Up\n"
      "key a = Left\n"
      "key\tS = Down\n"
      "key KP5 = Space\n"
      "key Right = Enter\n"
      "key F1 = word:7181\n",
      faults);
  // front() on an empty vector would be undefined, but the streamed message is evaluated only when
  // the check fails, and then there is a fault to show.
  EXPECT_TRUE(faults.empty()) << faults.front();
  EXPECT_EQ(s.width, 1280);
  EXPECT_EQ(s.height, 960);
  EXPECT_EQ(s.fullScreen, true);
  EXPECT_EQ(s.scaling, Scaling::Nearest);
  // An unset optional does not equal false, so this passes only if the line was read, not if the
  // setting was left alone.
  EXPECT_EQ(s.focusPause, false);
  // One entry for each of the six key lines.
  ASSERT_EQ(s.keys.size(), 6u);
  EXPECT_EQ(mappedKey(s.keys, Key::KeyW), 0x4800);  // W: Up
  EXPECT_EQ(mappedKey(s.keys, Key::KeyA), 0x4B00);  // A: Left
  EXPECT_EQ(mappedKey(s.keys, Key::KeyS), 0x5000);  // S: Down
  // The low byte carries the character, 0x20 for Space here and 0x0D for Enter below; the arrows
  // above have 0 there.
  EXPECT_EQ(mappedKey(s.keys, Key::Numpad5), 0x3920);
  EXPECT_EQ(mappedKey(s.keys, Key::ArrowRight), 0x1C0D);  // the grey Right
  EXPECT_EQ(mappedKey(s.keys, Key::Numpad6), 0);          // keypad 6 is another key
  // The number after word: is decimal and is handed back unchanged; 7181 is 0x1C0D, the same value
  // that Enter gave for the Right key.
  EXPECT_EQ(mappedKey(s.keys, Key::F1), 7181);
  EXPECT_EQ(mappedKey(s.keys, Key::KeyD), 0);  // D: not mapped
}

TEST(Settings, LaterLinesWin) {
  std::vector<std::string> faults;
  const pc::Settings s =
      parse("window = 640x480\nwindow = 800x600\nkey W = Up\nkey W = Down\n", faults);
  EXPECT_TRUE(faults.empty());
  EXPECT_EQ(s.width, 800);
  // 0x5000 is Down, from the fourth line; the Up of the third line, 0x4800, must no longer be
  // found.
  EXPECT_EQ(mappedKey(s.keys, Key::KeyW), 0x5000);
}

TEST(Settings, BadLinesAreReportedWithTheirNumberAndIgnored) {
  // says is only a part of the expected report. The near misses matter most: names of settings are
  // case-sensitive, keyW without a blank is an unknown setting and not a key line, and a value of
  // blanks alone counts as no value.
  const struct {
    std::string line;
    std::string says;
  } cases[] = {
      {"window 640x480", "not a setting (NAME = VALUE)"},
      {"= 5", "no setting named before '='"},
      {"window =", "no value after '='"},
      {"window = 0x5", "bad window size '0x5'"},
      {"window = 640x480x2", "bad window size"},
      {"window = 16385x10", "1 to 16384"},
      {"fullscreen = true", "fullscreen is yes or no, not 'true'"},
      {"focus-pause = 0", "focus-pause is yes or no"},
      {"scaling = smooth", "bad scaling 'smooth' (sharp or nearest)"},
      {"Scaling = sharp", "unknown setting 'Scaling'"},
      {"volume = 11", "unknown setting 'volume'"},
      {"key = Up", "no host key named"},
      {"keyW = Up", "unknown setting 'keyW'"},
      {"key Hyper = Up", "unknown host key 'Hyper'"},
      {"key W = Upward", "unknown PC key 'Upward'"},
      {"key W = ", "no value after '='"},
      {"key W A = Up", "unknown host key 'W A'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> faults;
    // The good lines around the bad one still count.
    const pc::Settings s = parse("scaling = nearest\n" + c.line + "\nfullscreen = yes\n", faults);
    // Exactly one report: the good lines must add none and the bad one must not be told twice. It
    // is an ASSERT because faults[0] is read below.
    ASSERT_EQ(faults.size(), 1u);
    // rfind from position 0 can match only at the very start, so this is a prefix check. The bad
    // line is second in the text, and lines count from 1.
    EXPECT_EQ(faults[0].rfind("s.conf:2: ", 0), 0u) << faults[0];
    EXPECT_NE(faults[0].find(c.says), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find("; the line is ignored"), std::string::npos) << faults[0];
    EXPECT_EQ(faults[0].find('\n'), std::string::npos);
    // Nearest stands before the bad line and full screen after it, so reading must go on past a
    // fault.
    EXPECT_EQ(s.scaling, Scaling::Nearest);
    EXPECT_EQ(s.fullScreen, true);
    // A refused size such as 16385x10 must leave the width unset, not clamped or half taken over;
    // likewise a refused key line adds no entry.
    EXPECT_FALSE(s.width.has_value());
    EXPECT_TRUE(s.keys.empty());
  }
}

TEST(Settings, ControlCharactersInALineStayOnOneLineOfTheReport) {
  std::vector<std::string> faults;
  // The escape character starts a terminal control sequence, so it must not reach the report as it
  // is. The bracket after \x1b also ends the hex escape, which would otherwise swallow any hex
  // digits that follow.
  parse("\x1b[2Jvolume = 1\n", faults);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].find('\x1b'), std::string::npos) << faults[0];
}

TEST(Settings, TheFileLivesInTheUsersConfigDirectory) {
  const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
  const char* savedHome = std::getenv("HOME");
  // Copied at once, because the setenv and unsetenv calls below may invalidate what getenv
  // returned; later the pointers only tell whether the variable was set.
  const std::string config = savedConfig ? savedConfig : "";
  const std::string home = savedHome ? savedHome : "";
  setenv("XDG_CONFIG_HOME", "/x/conf", 1);
  setenv("HOME", "/h", 1);
  EXPECT_EQ(pc::settingsPath(), "/x/conf/zorvik/settings.conf");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: not used
  EXPECT_EQ(pc::settingsPath(), "/h/.config/zorvik/settings.conf");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(pc::settingsPath(), "/h/.config/zorvik/settings.conf");
  unsetenv("HOME");
  // With neither variable there is no place for the file, and the path is empty; readSettings must
  // take that as a missing file, which a test below checks.
  EXPECT_EQ(pc::settingsPath(), "");
  // The environment belongs to the whole process, so later tests would see these changes. The
  // checks above are EXPECTs, so a failure still gets here. A variable that was unset at the start
  // needs nothing, as both are unset by now.
  if (savedConfig) setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  if (savedHome) setenv("HOME", home.c_str(), 1);
}

// Gives each test a fresh directory of its own and removes it afterwards.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time apart, and the test's name keeps
    // the tests of one process apart.
    dir_ = fs::temp_directory_path() /
           ("settings-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A directory left by an earlier process with the same id would otherwise bring its files
    // along, and mkfifo fails on a name that exists.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(SettingsFile, AMissingFileGivesTheDefaultsQuietly) {
  std::vector<std::string> faults;
  const pc::Settings s = pc::readSettings(path("none/settings.conf"), faults);
  EXPECT_TRUE(faults.empty());
  // This asks whether the settings are present, not what they hold: a focusPause set to false
  // would still count as set and fail here.
  EXPECT_FALSE(s.width || s.fullScreen || s.scaling || s.focusPause);
  EXPECT_TRUE(pc::readSettings("", faults).keys.empty());
  EXPECT_TRUE(faults.empty());
}

TEST_F(SettingsFile, AGoodFileIsReadAndNeverRewritten) {
  const std::string text = "window = 800x600\nbogus\nkey D = Right\n";
  // The stream is a temporary, closed at the end of this statement, so the text is in the file
  // before readSettings opens it.
  std::ofstream(path("settings.conf")) << text;
  std::vector<std::string> faults;
  const pc::Settings s = pc::readSettings(path("settings.conf"), faults);
  EXPECT_EQ(s.width, 800);
  EXPECT_EQ(mappedKey(s.keys, Key::KeyD), 0x4D00);
  ASSERT_EQ(faults.size(), 1u);
  // The one place where a report is compared whole: path, line number, reason and consequence.
  EXPECT_EQ(faults[0],
            path("settings.conf") + ":2: not a setting (NAME = VALUE); the line is ignored");
  std::ifstream in(path("settings.conf"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}

TEST_F(SettingsFile, AFileThatCannotBeReadIsToldAndTheDefaultsUsed) {
  fs::create_directories(path("a directory"));
  ASSERT_EQ(::mkfifo(path("a pipe").c_str(), 0600), 0);  // nobody writes it: must not block
  // 71680 bytes of # would read as one long comment without a fault, so the report expected here
  // can only come from the file's size.
  std::ofstream(path("huge")) << std::string(70 * 1024, '#');
  for (const std::string name : {"a directory", "a pipe", "huge"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> faults;
    const pc::Settings s = pc::readSettings(path(name), faults);
    ASSERT_EQ(faults.size(), 1u);
    // A fault of the whole file has no line number after the path. The reason in the brackets is
    // left open, since it differs among the three.
    EXPECT_EQ(faults[0].rfind(path(name) + ": cannot read it (", 0), 0u) << faults[0];
    EXPECT_NE(faults[0].find("); the defaults are used"), std::string::npos) << faults[0];
    EXPECT_FALSE(s.width || s.fullScreen || s.scaling || s.focusPause);
  }
}

// The program's name takes the place of argv[0], so that args holds only what a user would type
// after it.
pc::WindowCommand command(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"wormgame"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return pc::parseWindowCommand(static_cast<int>(argv.size()), argv.data());
}

TEST(Settings, TheCommandLineWins) {
  std::vector<std::string> faults;
  const pc::Settings kept = parse(
      "window = 1280x960\nfullscreen = yes\nscaling = nearest\nfocus-pause = no\nkey W = Up\n",
      faults);
  // Leaves scaling and focus-pause out, so the rows using it show the defaults, Sharp and true,
  // wherever no option is given.
  const pc::Settings windowed = parse("window = 1280x960\nfullscreen = no\n", faults);
  ASSERT_TRUE(faults.empty());
  const struct {
    std::vector<std::string> args;
    const pc::Settings* settings;
    bool fullScreen;
    int width, height;
    Scaling scaling;
    bool focusPause;
  } cases[] = {
      {{}, &kept, true, 1280, 960, Scaling::Nearest, false},
      // A window size asks for a window; full screen keeps the file's window size
      // for when it ends.
      {{"--window", "640x400"}, &kept, false, 640, 400, Scaling::Nearest, false},
      {{"--fullscreen"}, &windowed, true, 1280, 960, Scaling::Sharp, true},
      {{"--scaling", "sharp"}, &kept, true, 1280, 960, Scaling::Sharp, false},
      {{"--no-focus-pause"}, &windowed, false, 1280, 960, Scaling::Sharp, false},
      {{}, &windowed, false, 1280, 960, Scaling::Sharp, true},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    const pc::WindowCommand cmd = command(c.args);
    ASSERT_EQ(cmd.action, pc::WindowCommand::Action::Run);
    // The merge must know which options were given, not only their values: --scaling sharp equals
    // the default and still has to beat the file's nearest, while no option at all lets nearest
    // through.
    const pc::WindowOptions o = pc::withSettings(cmd, *c.settings);
    EXPECT_EQ(o.fullScreen, c.fullScreen);
    EXPECT_EQ(o.width, c.width);
    EXPECT_EQ(o.height, c.height);
    EXPECT_EQ(o.scaling, c.scaling);
    EXPECT_EQ(o.focusPause, c.focusPause);
    // None of these options touches the key map, so its size shows which settings were used: one
    // key line in kept, none in windowed.
    EXPECT_EQ(o.keyMap.size(), c.settings == &kept ? 1u : 0u);
  }
}

TEST(KeyMap, HostKeysByTheirNames) {
  // A key can have several names. Short ones such as W and Esc also match in lower case, but the
  // long KeyW does not: keyw is among the refused names below.
  const struct {
    const char* name;
    Key position;
  } cases[] = {{"W", Key::KeyW},
               {"w", Key::KeyW},
               {"Esc", Key::Escape},
               {"esc", Key::Escape},
               {"0", Key::Digit0},
               {"1", Key::Digit1},
               {"Space", Key::Space},
               {"F12", Key::F12},
               {"Up", Key::ArrowUp},
               {"KP8", Key::Numpad8},
               {"KPEnter", Key::NumpadEnter},
               {"Enter", Key::Enter},
               {"/", Key::Slash},
               {"KP/", Key::NumpadDivide},
               {"\\", Key::Backslash},
               {"Del", Key::Delete},
               {"KP.", Key::NumpadDecimal},
               {"KeyW", Key::KeyW},
               {"ArrowUp", Key::ArrowUp},
               {"Numpad8", Key::Numpad8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for every name, so that a position left from the round before cannot pass for this
    // one's answer.
    Key position = Key::Unknown;
    ASSERT_TRUE(pc::keyPositionOf(c.name, position));
    EXPECT_EQ(position, c.position);
  }
  Key position = Key::Unknown;
  // Near misses: a known name with a letter too many, the bare keypad prefix, and a number past
  // the function keys listed above.
  for (const char* unknown : {"", "WW", "F13", "KP", "Shift", "Upp", "keyw"})
    EXPECT_FALSE(pc::keyPositionOf(unknown, position)) << unknown;
}

}  // namespace
