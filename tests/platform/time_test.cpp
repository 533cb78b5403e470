// The virtual clock: deadline delays and the retrace bit of 3DAh.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "tests/support/testsupport.h"

namespace {

using namespace pc;

class TimeTest : public testsupport::HeadlessTest {};

constexpr double kFrame = 1000.0 / 70.09;

void waitRetrace() {
  while (inPort(kPortInputStatus1) & kRetraceBit) {
  }
  while (!(inPort(kPortInputStatus1) & kRetraceBit)) {
  }
}

TEST_F(TimeTest, DelaysAdvanceTheVirtualClockAtOnce) {
  EXPECT_EQ(headless::nowMs(), 0.0);
  delayMs(10);
  EXPECT_DOUBLE_EQ(headless::nowMs(), 10.0);
  delayMs(0);
  EXPECT_DOUBLE_EQ(headless::nowMs(), 10.0);
  delayMs(65535);
  EXPECT_DOUBLE_EQ(elapsedMs(), 65545.0);
}

TEST_F(TimeTest, DelayIsMeasuredFromItsStart) {
  delayMs(3);
  waitRetrace();  // some time that is not a whole number of ms
  double start = headless::nowMs();
  delayMs(25);
  EXPECT_NEAR(headless::nowMs(), start + 25.0, 1e-9);
}

TEST_F(TimeTest, ClockSeedIsTheSessionSeed) { EXPECT_EQ(clockSeed(), 1u); }

TEST_F(TimeTest, RetraceBitAtStartAndAfterTheBlanking) {
  EXPECT_TRUE(inPort(kPortInputStatus1) & kRetraceBit);  // frame 0 begins at 0
  delayMs(1);
  EXPECT_FALSE(inPort(kPortInputStatus1) & kRetraceBit);
}

TEST_F(TimeTest, WaitRetraceEnteredInsideARetraceReturnsAtTheNextOne) {
  // At 0 the retrace of frame 0 is on.
  waitRetrace();
  EXPECT_NEAR(headless::nowMs(), kFrame, 1e-6);
  waitRetrace();
  EXPECT_NEAR(headless::nowMs(), 2 * kFrame, 1e-6);
}

TEST_F(TimeTest, WaitRetraceEnteredOutsideARetraceReturnsAtTheNextOne) {
  delayMs(5);
  waitRetrace();
  EXPECT_NEAR(headless::nowMs(), kFrame, 1e-6);
  delayMs(20);  // into frame 2, outside its retrace
  waitRetrace();
  EXPECT_NEAR(headless::nowMs(), 3 * kFrame, 1e-6);
}

TEST_F(TimeTest, WaitRetraceAfterAShortDelayInsideTheRetrace) {
  waitRetrace();  // at the start of frame 1's retrace
  double start = headless::nowMs();
  EXPECT_TRUE(inPort(kPortInputStatus1) & kRetraceBit);
  waitRetrace();  // still inside: the next retrace, not this one
  EXPECT_NEAR(headless::nowMs(), start + kFrame, 1e-6);
}

TEST_F(TimeTest, WaitRetraceAfterWaitingForTheEndOfARetrace) {
  waitRetrace();
  double start = headless::nowMs();
  while (inPort(kPortInputStatus1) & kRetraceBit) {
  }
  EXPECT_NEAR(headless::nowMs(), start + backend::kRetraceMs, 1e-6);
  waitRetrace();
  EXPECT_NEAR(headless::nowMs(), start + kFrame, 1e-6);
}

TEST_F(TimeTest, WaitRetraceAfterALookOutsideTheRetrace) {
  delayMs(3);
  EXPECT_FALSE(inPort(kPortInputStatus1) & kRetraceBit);
  EXPECT_DOUBLE_EQ(headless::nowMs(), 3.0);  // a look does not sleep
  waitRetrace();
  EXPECT_NEAR(headless::nowMs(), kFrame, 1e-6);
}

TEST_F(TimeTest, SeventyFramesASecond) {
  for (int i = 0; i < 701; ++i) waitRetrace();
  // 701 retraces after time 0: frame 701 starts at 701 / 70.09 s.
  EXPECT_NEAR(headless::nowMs(), 701 * kFrame, 1e-6);
  EXPECT_NEAR(headless::nowMs(), 10001.4, 0.1);
}

TEST_F(TimeTest, RetraceLastsAboutSevenTenthsOfAMillisecond) {
  waitRetrace();
  double start = headless::nowMs();
  while (inPort(kPortInputStatus1) & kRetraceBit) {
  }
  EXPECT_NEAR(headless::nowMs() - start, backend::kRetraceMs, 1e-6);
  EXPECT_NEAR(backend::kRetraceMs, 0.7, 1e-9);
}

TEST_F(TimeTest, OtherPortsReadAsFF) { EXPECT_EQ(inPort(0x60), 0xFF); }

}  // namespace

namespace {

// A backend whose sleeps wake late, as a wall clock's do.
class LateBackend : public pc::backend::Backend {
 public:
  double lateness = 0.9;  // longer than the retrace
  double now = 0;
  double nowMs() override { return now; }
  void sleepUntil(double deadline) override {
    if (deadline > now) now = deadline + lateness;
  }
  void pumpEvents() override {}
  void idle() override { now += 1; }
  uint32_t clockSeed() override { return 5; }
};

TEST(RetraceOnAWallClock, ASleepThatWakesAfterTheRetraceStillSeesIt) {
  LateBackend late;
  pc::backend::install(late);
  int seen = 0;
  for (int i = 0; i < 10; ++i) {
    while (pc::inPort(pc::kPortInputStatus1) & pc::kRetraceBit) {
    }
    while (!(pc::inPort(pc::kPortInputStatus1) & pc::kRetraceBit)) {
    }
    ++seen;
  }
  double end = late.now;
  pc::backend::uninstall();
  EXPECT_EQ(seen, 10);
  // Ten retraces, each woken 0.9 ms late: ten frames, not twenty.
  EXPECT_NEAR(end, 10 * (1000.0 / 70.09) + 0.9, 1e-6);
}

// A machine whose clock moves only when told: the program's own work is the
// time that passes between two calls, as on a real clock.
class WorkClock : public backend::Backend {
 public:
  double now = 0;
  double lateness = 0;  // how late a sleep wakes
  double nowMs() override { return now; }
  void sleepUntil(double deadline) override {
    if (now < deadline) now = deadline + lateness;
  }
  void pumpEvents() override {}
  void idle() override {}
  uint32_t clockSeed() override { return 1; }
};

TEST(DelayChain, WorkBetweenDelaysDoesNotLengthenThePeriod) {
  WorkClock clock;
  clock.lateness = 0.25;
  backend::install(clock);
  delayMs(96);
  for (int tick = 2; tick <= 10; ++tick) {
    clock.now += 1.3;  // drawing and presenting the tick
    delayMs(96);
    EXPECT_NEAR(clock.now, 96.0 * tick + 0.25, 1e-9) << "tick " << tick;
  }
  backend::uninstall();
}

TEST(DelayChain, AnotherWaitOrLongWorkStartsAFreshDelay) {
  WorkClock clock;
  backend::install(clock);
  delayMs(10);
  clock.now += 12;  // more work than the next delay lasts
  delayMs(10);
  EXPECT_DOUBLE_EQ(clock.now, 32.0);
  while (!(inPort(kPortInputStatus1) & kRetraceBit)) {
  }
  double afterRetrace = clock.now;
  delayMs(5);
  EXPECT_DOUBLE_EQ(clock.now, afterRetrace + 5.0);
  backend::uninstall();
}

}  // namespace
