// Game controllers as keys, as every backend with controllers types them: the
// buttons' keys, the standard layout's numbers, the stick's hysteresis on both
// scales, several controllers holding one key, unplugging, and a quiet spell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/padkeys.h"
#include "platform/pckeys.h"

namespace {

using namespace pc;
using pads::Axis;
using pads::Button;

// BIOS keystrokes, (scan code << 8) | character.
constexpr uint16_t kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00;
constexpr uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kSpace = 0x3920;

std::vector<uint16_t>* g_words = nullptr;

bool record(uint16_t word) {
  g_words->push_back(word);
  return true;
}

class PadKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_words = &words_;
    keys_.push = record;
  }
  void TearDown() override { g_words = nullptr; }

  // What a backend does after each batch of host events.
  void after(double ms) {
    now_ = ms;
    keys_.settle(ms);
    keys_.repeat(ms);
  }
  // A button pressed and let go, 10 ms each way.
  void tap(int pad, Button b) {
    pads_.button(pad, b, true, now_ + 10);
    after(now_ + 10);
    pads_.button(pad, b, false, now_ + 10);
    after(now_ + 10);
  }

  std::vector<uint16_t> words_;
  keys::KeyTranslator keys_;
  pads::PadKeys pads_{keys_};
  double now_ = 0;
};

TEST_F(PadKeysTest, ButtonsTypeTheirKeys) {
  pads_.plugged(3, 0);
  struct Case {
    Button button;
    std::vector<uint16_t> words;
  };
  const Case cases[] = {
      {Button::A, {kEnter}},       {Button::Start, {kEnter}},     {Button::B, {kEsc}},
      {Button::Back, {kEsc}},      {Button::X, {kSpace}},         {Button::Y, {}},
      {Button::Other, {}},         {Button::DpadUp, {kUp}},       {Button::DpadDown, {kDown}},
      {Button::DpadLeft, {kLeft}}, {Button::DpadRight, {kRight}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.button));
    words_.clear();
    tap(3, c.button);
    EXPECT_EQ(words_, c.words);
  }
  // A controller nobody plugged in types nothing.
  words_.clear();
  tap(4, Button::A);
  EXPECT_TRUE(words_.empty());
}

TEST_F(PadKeysTest, StandardLayoutNumbersNameTheButtonsAndTheLeftStick) {
  const std::pair<int, Button> buttons[] = {
      {0, Button::A},          {1, Button::B},       {2, Button::X},         {3, Button::Y},
      {4, Button::Other},      {7, Button::Other},   {8, Button::Back},      {9, Button::Start},
      {10, Button::Other},     {12, Button::DpadUp}, {13, Button::DpadDown}, {14, Button::DpadLeft},
      {15, Button::DpadRight}, {16, Button::Other},  {-1, Button::Other},
  };
  for (const auto& [number, button] : buttons)
    EXPECT_EQ(pads::standardButton(number), button) << number;
  EXPECT_EQ(pads::standardAxis(0), Axis::LeftX);
  EXPECT_EQ(pads::standardAxis(1), Axis::LeftY);
  EXPECT_EQ(pads::standardAxis(2), Axis::Other);
  EXPECT_EQ(pads::standardAxis(3), Axis::Other);
}

// The browser gives the stick as -1 to 1: the same thresholds at half and three
// tenths of the travel.
TEST_F(PadKeysTest, StickFractionsMeetTheThresholdsExactly) {
  const std::pair<double, int> cases[] = {
      {0.0, 0},
      {0.5, pads::kStickPress},
      {-0.5, -pads::kStickPress},
      {0.3, pads::kStickRelease},
      {-0.3, -pads::kStickRelease},
      {1.0, 32767},
      {-1.0, -32768},
      {1.7, 32767},
      {-4.0, -32768},
      {std::nan(""), 0},
  };
  for (const auto& [fraction, value] : cases)
    EXPECT_EQ(pads::stickValueOf(fraction), value) << fraction;
}

TEST_F(PadKeysTest, StickTakesADirectionPastHalfAndLetsGoUnderThreeTenths) {
  pads_.plugged(0, 0);
  struct Step {
    Axis axis;
    double fraction;
    bool left, up;
    std::vector<uint16_t> words;
  };
  const Step steps[] = {
      {Axis::LeftX, -0.45, false, false, {}},  // between the thresholds, from rest
      {Axis::LeftX, 0.45, false, false, {}},
      {Axis::LeftY, 0.45, false, false, {}},
      {Axis::LeftY, 0, false, false, {}},
      {Axis::LeftX, -0.4999, false, false, {}},
      {Axis::LeftX, -0.5, true, false, {kLeft}},
      {Axis::LeftX, -0.31, true, false, {}},  // still held: no new keystroke
      {Axis::LeftX, -0.3, true, false, {}},
      {Axis::LeftX, -0.6, true, false, {}},
      {Axis::LeftX, -0.29, false, false, {}},
      {Axis::LeftX, -1, true, false, {kLeft}},
      {Axis::LeftY, -0.9, true, true, {kUp}},  // a diagonal holds both
      {Axis::Other, 0, true, true, {}},        // another axis changes nothing
      {Axis::LeftX, 0, false, true, {}},
      {Axis::LeftY, 0, false, false, {}},
      {Axis::LeftX, 1, false, false, {kRight}},
      {Axis::LeftX, 0.3, false, false, {}},  // held to the right as well: no new
      {Axis::LeftX, 0.7, false, false, {}},  // keystroke when it comes back
      {Axis::LeftX, 0.2, false, false, {}},
      {Axis::LeftY, 0.5, false, false, {kDown}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(static_cast<int>(s.axis)) + " " + std::to_string(s.fraction));
    words_.clear();
    pads_.axis(0, s.axis, pads::stickValueOf(s.fraction), now_ + 10);
    after(now_ + 10);
    EXPECT_EQ(pads_.holds(pads::Left), s.left);
    EXPECT_EQ(pads_.holds(pads::Up), s.up);
    EXPECT_EQ(words_, s.words);
  }
}

TEST_F(PadKeysTest, AKeyIsHeldWhileAnyInputHoldsItAndRepeatsMeanwhile) {
  pads_.plugged(0, 0);
  pads_.plugged(1, 0);
  pads_.button(0, Button::DpadDown, true, 1);
  pads_.axis(1, Axis::LeftY, pads::kStickPress, 2);
  pads_.button(0, Button::DpadDown, false, 3);
  after(3);
  EXPECT_TRUE(pads_.holds(pads::Down));
  after(1 + keys::kRepeatDelayMs);
  EXPECT_EQ(words_, (std::vector<uint16_t>{kDown, kDown}));
  // The d-pad and the stick of one controller are two holders as well; A and
  // Start too.
  pads_.button(1, Button::DpadDown, true, now_);
  pads_.axis(1, Axis::LeftY, 0, now_);
  EXPECT_TRUE(pads_.holds(pads::Down));
  pads_.button(1, Button::DpadDown, false, now_);
  EXPECT_FALSE(pads_.holds(pads::Down));
  words_.clear();
  pads_.button(0, Button::A, true, now_);
  pads_.button(0, Button::Start, true, now_);
  pads_.button(0, Button::A, false, now_);
  EXPECT_TRUE(pads_.holds(pads::Enter));
  pads_.button(0, Button::Start, false, now_);
  EXPECT_FALSE(pads_.holds(pads::Enter));
  EXPECT_EQ(words_, std::vector<uint16_t>{kEnter});
}

TEST_F(PadKeysTest, UnpluggingReleasesWhatTheControllerHeld) {
  pads_.plugged(7, 0);
  pads_.plugged(8, 0);
  // Up, pressed last, is the key that repeats.
  pads_.button(8, Button::X, true, 0);
  pads_.button(7, Button::DpadUp, true, 0);
  after(0);
  pads_.unplugged(7, 100);
  after(100);
  EXPECT_FALSE(pads_.holds(pads::Up));
  EXPECT_TRUE(pads_.holds(pads::Space));
  EXPECT_FALSE(pads_.has(7));
  after(3000);
  EXPECT_EQ(words_, (std::vector<uint16_t>{kSpace, kUp})) << "a repeat after the unplugging";
  pads_.unplugAll(3001);
  EXPECT_FALSE(pads_.any());
  EXPECT_FALSE(pads_.holds(pads::Space));
}

// A paused program gets nothing from the controllers, and a button pressed
// meanwhile (the one that ends the pause) types nothing when the pause is over.
TEST_F(PadKeysTest, QuietControllersAreFollowedButTypeNothing) {
  pads_.plugged(0, 0);
  pads_.setQuiet(true);
  pads_.axis(0, Axis::LeftX, -32768, 1);
  pads_.axis(0, Axis::LeftX, 0, 2);
  pads_.button(0, Button::A, true, 3);
  EXPECT_TRUE(pads_.holds(pads::Enter));
  pads_.setQuiet(false);
  after(1000);
  pads_.button(0, Button::A, true, 1000);
  pads_.button(0, Button::A, false, 1010);
  after(1010);
  EXPECT_TRUE(words_.empty());
  tap(0, Button::A);
  EXPECT_EQ(words_, std::vector<uint16_t>{kEnter});
}

}  // namespace
