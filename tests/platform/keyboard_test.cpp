// The BIOS keyboard buffer, the run-time library's keyPressed/readKey, the mouse driver.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "tests/support/testsupport.h"

namespace {

using namespace pc;

class KeyboardTest : public testsupport::HeadlessTest {};

uint16_t wordOf(const std::string& name) {
  uint16_t w = 0xDEAD;
  EXPECT_TRUE(headless::keyWordOf(name, w)) << name;
  return w;
}

TEST_F(KeyboardTest, PlainKeyReadsAsItsCharacter) {
  headless::typeKey(wordOf("a"));
  EXPECT_TRUE(keyPressed());
  EXPECT_EQ(readKey(), 'a');
  EXPECT_FALSE(biosKeyWaiting());
}

TEST_F(KeyboardTest, ExtendedKeyReadsAsZeroThenScanCode) {
  headless::typeKey(wordOf("Up"));
  EXPECT_TRUE(keyPressed());
  EXPECT_EQ(readKey(), 0);
  EXPECT_TRUE(keyPressed());       // the second half is pending
  EXPECT_FALSE(biosKeyWaiting());  // but the BIOS buffer is empty
  EXPECT_EQ(readKey(), 72);
  delayMs(1);  // two empty polls in a row would be idling: the end of the script
  EXPECT_FALSE(keyPressed());
}

TEST_F(KeyboardTest, FlushEmptiesTheBiosBufferButNotAPendingSecondHalf) {
  headless::typeKey(wordOf("F1"));
  headless::typeKey(wordOf("x"));
  EXPECT_EQ(readKey(), 0);
  biosFlushKeyboard();
  EXPECT_TRUE(keyPressed());
  EXPECT_EQ(readKey(), 59);
  EXPECT_FALSE(biosKeyWaiting());  // "x" went with the flush
}

TEST_F(KeyboardTest, BiosReadKeyGivesTheWholeWord) {
  headless::typeKey(wordOf("Enter"));
  headless::typeKey(wordOf("Alt+Up"));
  EXPECT_EQ(biosReadKey(), 0x1C0D);
  EXPECT_EQ(biosReadKey(), 0x9800);
}

TEST_F(KeyboardTest, BufferHoldsFifteenKeystrokesAndDropsTheRest) {
  for (int i = 0; i < 20; ++i) headless::typeKey(static_cast<uint16_t>('a' + i));
  for (int i = 0; i < 15; ++i) {
    ASSERT_TRUE(keyPressed()) << i;
    EXPECT_EQ(readKey(), 'a' + i);
  }
  EXPECT_FALSE(keyPressed());
}

TEST_F(KeyboardTest, ScriptedKeysBeyondFifteenAreDropped) {
  std::vector<headless::ScriptEvent> events;
  for (int i = 0; i < 16; ++i) {
    headless::ScriptEvent ev;
    ev.timeMs = 5;
    ev.keyWord = static_cast<uint16_t>('A' + i);
    events.push_back(ev);
  }
  headless::addEvents(events);
  delayMs(10);
  int n = 0;
  while (biosKeyWaiting()) {
    EXPECT_EQ(biosReadKey() & 0xFF, 'A' + n);
    ++n;
  }
  EXPECT_EQ(n, 15);
}

std::vector<headless::ScriptEvent> script(const std::string& text) {
  std::vector<headless::ScriptEvent> events;
  std::string error;
  EXPECT_TRUE(headless::parseScript(text, events, error)) << error;
  return events;
}

// The Pause key holds the program until the next key, which it never gets; the
// program's clock stands still meanwhile: a delay under way, the retrace and the
// time it reads go on from where they were.
TEST_F(KeyboardTest, PauseHoldsTheProgramUntilTheNextKeyWhichItNeverGets) {
  headless::addEvents(
      script("300 key Pause\n"
             "2000 key Pause\n"  // a second Pause changes nothing
             "4000 snap paused.raw\n"
             "5300 key x\n"  // ends the pause, dropped
             "5400 key a\n"));
  delayMs(1000);  // from 0 to 1000 on the program's clock, 5700 on the script's
  EXPECT_DOUBLE_EQ(elapsedMs(), 1000.0);
  EXPECT_TRUE(testsupport::fileExists("paused.raw"));  // what lies in the pause still happens
  ASSERT_TRUE(keyPressed());
  EXPECT_EQ(readKey(), 'a');  // typed at 400 on the program's clock
  delayMs(1);
  EXPECT_FALSE(keyPressed());
}

TEST_F(KeyboardTest, AKeyWaitSpansAPauseAtTheProgramsTime) {
  headless::addEvents(script("100 key Pause\n900 key Esc\n1000 key b\n"));
  EXPECT_EQ(biosReadKey(), wordOf("b"));
  EXPECT_DOUBLE_EQ(elapsedMs(), 200.0);
  // The retrace goes on from the same phase: frames are counted on the program's clock.
  const double frame = 1000.0 / 70.09;
  while ((inPort(kPortInputStatus1) & kRetraceBit) == 0) {
  }
  const double into = std::fmod(elapsedMs(), frame);
  EXPECT_LT(into, 0.7);
}

TEST_F(KeyboardTest, APauseWithNoKeyLeftInTheScriptEndsTheRun) {
  headless::addEvents(script("10 key Pause\n20 mouse 5 5 1\n"));
  EXPECT_EQ(headless::exitCodeOf([] { delayMs(100); }), 124);
}

TEST_F(KeyboardTest, KeyWords) {
  EXPECT_EQ(wordOf("a"), 0x1E61);
  EXPECT_EQ(wordOf("A"), 0x1E41);
  EXPECT_EQ(wordOf("1"), 0x0231);
  EXPECT_EQ(wordOf("#"), 0x0423);
  EXPECT_EQ(wordOf("/"), 0x352F);
  EXPECT_EQ(wordOf("Enter"), 0x1C0D);
  EXPECT_EQ(wordOf("Esc"), 0x011B);
  EXPECT_EQ(wordOf("Space"), 0x3920);
  EXPECT_EQ(wordOf("Backspace"), 0x0E08);
  EXPECT_EQ(wordOf("Tab"), 0x0F09);
  EXPECT_EQ(wordOf("Up"), 72 << 8);
  EXPECT_EQ(wordOf("Down"), 80 << 8);
  EXPECT_EQ(wordOf("Left"), 75 << 8);
  EXPECT_EQ(wordOf("Right"), 77 << 8);
  EXPECT_EQ(wordOf("Home"), 71 << 8);
  EXPECT_EQ(wordOf("End"), 79 << 8);
  EXPECT_EQ(wordOf("PgUp"), 73 << 8);
  EXPECT_EQ(wordOf("PgDn"), 81 << 8);
  EXPECT_EQ(wordOf("Ins"), 82 << 8);
  EXPECT_EQ(wordOf("Del"), 83 << 8);
  EXPECT_EQ(wordOf("F1"), 59 << 8);
  EXPECT_EQ(wordOf("F10"), 68 << 8);
  EXPECT_EQ(wordOf("Alt+Home"), 151 << 8);
  EXPECT_EQ(wordOf("Alt+Up"), 152 << 8);
  EXPECT_EQ(wordOf("code:65") & 0xFF, 65);
  EXPECT_EQ(wordOf("code:0"), 0);
  EXPECT_EQ(wordOf("scan:100"), 100 << 8);
  uint16_t w = 0;
  for (const char* bad : {"", "F0", "F11", "Foo", "code:256", "scan:", "code:x", "ab", " "})
    EXPECT_FALSE(headless::keyWordOf(bad, w)) << '"' << bad << '"';
}

TEST_F(KeyboardTest, AltHomeAndAltUpReadAsZeroThenTheirCodes) {
  headless::typeKey(wordOf("Alt+Home"));
  headless::typeKey(wordOf("Alt+Up"));
  EXPECT_EQ(readKey(), 0);
  EXPECT_EQ(readKey(), 151);
  EXPECT_EQ(readKey(), 0);
  EXPECT_EQ(readKey(), 152);
}

TEST_F(KeyboardTest, MouseDriver) {
  EXPECT_EQ(mouseReset(), 0xFFFF);
  uint16_t b = 9, x = 0, y = 0;
  mouseGetState(b, x, y);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 100);
  headless::setMouse(639, 199, 3);
  mouseGetState(b, x, y);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 199);
  mouseSetSensitivity(40, 40, 0);
  uint16_t h = 0, v = 0, t = 9;
  backend::mouseSensitivity(h, v, t);
  EXPECT_EQ(h, 40);
  EXPECT_EQ(v, 40);
  EXPECT_EQ(t, 0);
}

TEST_F(KeyboardTest, ScriptedMouseStateHoldsFromItsTimeOn) {
  headless::ScriptEvent ev;
  ev.kind = headless::ScriptEvent::Mouse;
  ev.timeMs = 100;
  ev.mouseX = 10;
  ev.mouseY = 20;
  ev.mouseButtons = 1;
  headless::addEvents({ev});
  uint16_t b = 0, x = 0, y = 0;
  delayMs(99);
  mouseGetState(b, x, y);
  EXPECT_EQ(x, 320);
  delayMs(1);
  mouseGetState(b, x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(b, 1);
}

}  // namespace
