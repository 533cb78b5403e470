// Game controllers as keys, without a display: SDL's virtual controllers are
// plugged in, worked and unplugged, and the keystrokes the keyboard's translator
// makes of them are read at virtual times, so the PC's repeat is measured exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_testing.h"

namespace {

namespace vpad = pc::window::testing;
using Button = vpad::PadButton;
using Key = vpad::PadKey;
const double kRepeatDelayMs = vpad::repeatDelayMs();
const double kRepeatPeriodMs = vpad::repeatPeriodMs();

// BIOS keystrokes, (scan code << 8) | character.
constexpr uint16_t kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00;
constexpr uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kSpace = 0x3920;

struct Stroke {
  uint16_t word;
  double atMs;
};

std::vector<Stroke>* g_strokes = nullptr;
double g_now = 0;

bool record(uint16_t word) {
  g_strokes->push_back({word, g_now});
  return true;
}

class PadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_strokes = &strokes_;
    g_now = 0;
    rig_ = std::make_unique<vpad::PadRig>(record);
  }
  void TearDown() override {
    rig_.reset();
    g_strokes = nullptr;
  }

  // The window backend's part at one moment: host events, then the keys' repeat.
  void pumpAt(double ms) {
    g_now = ms;
    rig_->pumpAt(ms);
  }
  bool holds(Key key) const { return rig_->holds(key); }
  // Every millisecond from now to ms.
  void runTo(double ms) {
    for (double t = g_now + 1; t <= ms; t += 1) pumpAt(t);
  }
  int attach() {
    const int pad = vpad::attachPad();
    EXPECT_GE(pad, 0) << vpad::PadRig::lastError();
    pumpAt(g_now + 1);
    return pad;
  }
  std::vector<uint16_t> words() const {
    std::vector<uint16_t> w;
    for (const Stroke& s : strokes_) w.push_back(s.word);
    return w;
  }

  std::vector<Stroke> strokes_;
  std::unique_ptr<vpad::PadRig> rig_;
};

TEST_F(PadTest, HeldDpadRepeatsAtThePcRateAndStopsOnRelease) {
  ASSERT_TRUE(rig_->start(0)) << vpad::PadRig::lastError();
  const int pad = attach();
  pumpAt(100);
  ASSERT_TRUE(vpad::setPadButton(pad, Button::DpadRight, true));
  pumpAt(101);
  runTo(1401);
  ASSERT_TRUE(vpad::setPadButton(pad, Button::DpadRight, false));
  pumpAt(1402);
  runTo(3000);
  // The keystroke at 101 ms, then a repeat 500 ms later and every 91.7 ms after
  // that: nine by the release at 1402 ms, the last at 1334.9 ms.
  ASSERT_EQ(strokes_.size(), 10U);
  EXPECT_EQ(strokes_[0].atMs, 101);
  for (size_t i = 0; i < strokes_.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(strokes_[i].word, kRight);
    if (i > 0) {
      const double due = 101 + kRepeatDelayMs + static_cast<double>(i - 1) * kRepeatPeriodMs;
      EXPECT_GE(strokes_[i].atMs, due);
      EXPECT_LT(strokes_[i].atMs, due + 1);
    }
  }
}

TEST_F(PadTest, ButtonsAreEnterEscAndSpace) {
  ASSERT_TRUE(rig_->start(0)) << vpad::PadRig::lastError();
  const int pad = attach();
  struct Case {
    Button button;
    std::vector<uint16_t> words;
  };
  const Case cases[] = {
      {Button::A, {kEnter}},     {Button::B, {kEsc}},         {Button::X, {kSpace}},
      {Button::Start, {kEnter}}, {Button::Back, {kEsc}},      {Button::Y, {}},
      {Button::DpadUp, {kUp}},   {Button::DpadDown, {kDown}}, {Button::DpadLeft, {kLeft}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.button));
    strokes_.clear();
    ASSERT_TRUE(vpad::setPadButton(pad, c.button, true));
    pumpAt(g_now + 10);
    ASSERT_TRUE(vpad::setPadButton(pad, c.button, false));
    pumpAt(g_now + 10);
    EXPECT_EQ(words(), c.words);
  }
}

TEST_F(PadTest, StickTakesADirectionPastHalfAndLetsGoUnderThreeTenths) {
  ASSERT_TRUE(rig_->start(0)) << vpad::PadRig::lastError();
  const int pad = attach();
  struct Step {
    vpad::PadAxis axis;
    int16_t value;
    bool left, up;                // what the controllers hold after it
    std::vector<uint16_t> words;  // the keystrokes it makes
  };
  using vpad::PadAxis;
  const Step steps[] = {
      {PadAxis::LeftX, -12000, false, false, {}},  // between the thresholds, from rest
      {PadAxis::LeftX, 12000, false, false, {}},   // the same to the right
      {PadAxis::LeftY, 12000, false, false, {}},   // and downwards
      {PadAxis::LeftY, 0, false, false, {}},
      {PadAxis::LeftX, -16383, false, false, {}},
      {PadAxis::LeftX, -20000, true, false, {kLeft}},
      {PadAxis::LeftX, -12000, true, false, {}},  // still held: no new keystroke
      {PadAxis::LeftX, -20000, true, false, {}},
      {PadAxis::LeftX, -9000, false, false, {}},
      {PadAxis::LeftX, -32768, true, false, {kLeft}},
      {PadAxis::LeftY, -30000, true, true, {kUp}},  // a diagonal holds both
      {PadAxis::LeftX, 0, false, true, {}},
      {PadAxis::LeftY, 0, false, false, {}},
      {PadAxis::LeftX, 32767, false, false, {kRight}},
      {PadAxis::LeftY, 16384, false, false, {kDown}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(static_cast<int>(s.axis)) + " " + std::to_string(s.value));
    strokes_.clear();
    ASSERT_TRUE(vpad::setPadAxis(pad, s.axis, s.value));
    pumpAt(g_now + 10);
    EXPECT_EQ(holds(Key::Left), s.left);
    EXPECT_EQ(holds(Key::Up), s.up);
    EXPECT_EQ(words(), s.words);
  }
}

TEST_F(PadTest, KeyHeldByTwoControllersIsReleasedWhenBothLetGo) {
  ASSERT_TRUE(rig_->start(0)) << vpad::PadRig::lastError();
  const int one = attach(), two = attach();
  ASSERT_TRUE(vpad::setPadButton(one, Button::DpadDown, true));
  pumpAt(g_now + 1);
  ASSERT_TRUE(vpad::setPadButton(two, Button::DpadDown, true));
  pumpAt(g_now + 1);
  ASSERT_TRUE(vpad::setPadButton(one, Button::DpadDown, false));
  pumpAt(g_now + 1);
  EXPECT_TRUE(holds(Key::Down));
  const double pressed = strokes_.at(0).atMs;
  runTo(pressed + 700);
  // Still repeating on the second controller: 500, 591.7 and 683.5 ms after the press.
  EXPECT_EQ(words(), (std::vector<uint16_t>{kDown, kDown, kDown, kDown}));
  ASSERT_TRUE(vpad::setPadButton(two, Button::DpadDown, false));
  pumpAt(g_now + 1);
  EXPECT_FALSE(holds(Key::Down));
  runTo(g_now + 1000);
  EXPECT_EQ(strokes_.size(), 4U);

  // The d-pad and the stick of one controller are two holders as well.
  strokes_.clear();
  ASSERT_TRUE(vpad::setPadButton(one, Button::DpadUp, true));
  ASSERT_TRUE(vpad::setPadAxis(one, vpad::PadAxis::LeftY, -32768));
  pumpAt(g_now + 1);
  ASSERT_TRUE(vpad::setPadButton(one, Button::DpadUp, false));
  pumpAt(g_now + 1);
  EXPECT_TRUE(holds(Key::Up));
  ASSERT_TRUE(vpad::setPadAxis(one, vpad::PadAxis::LeftY, 0));
  pumpAt(g_now + 1);
  EXPECT_FALSE(holds(Key::Up));
  EXPECT_EQ(words(), std::vector<uint16_t>{kUp});
}

TEST_F(PadTest, UnpluggingAControllerReleasesWhatItHeld) {
  ASSERT_TRUE(rig_->start(0)) << vpad::PadRig::lastError();
  const int pad = attach();
  ASSERT_TRUE(vpad::setPadButton(pad, Button::DpadUp, true));
  pumpAt(g_now + 1);
  const double pressed = g_now;
  runTo(pressed + 550);
  ASSERT_EQ(words(), (std::vector<uint16_t>{kUp, kUp}));
  ASSERT_TRUE(vpad::detachPad(pad));
  pumpAt(g_now + 1);
  EXPECT_FALSE(holds(Key::Up));
  runTo(g_now + 2000);
  EXPECT_EQ(strokes_.size(), 2U) << "the repeat went on after the controller was unplugged";
}

TEST_F(PadTest, ControllersPluggedInBeforeTheStartAreOpenedByIt) {
  ASSERT_TRUE(rig_->startControllersEarly()) << vpad::PadRig::lastError();
  const int pad = vpad::attachPad();
  ASSERT_GE(pad, 0) << vpad::PadRig::lastError();
  ASSERT_TRUE(rig_->start(0)) << vpad::PadRig::lastError();
  // Its arrival is reported as well: it must not be opened twice.
  pumpAt(1);
  ASSERT_TRUE(vpad::setPadButton(pad, Button::X, true));
  pumpAt(2);
  EXPECT_EQ(words(), std::vector<uint16_t>{kSpace});
}

}  // namespace
