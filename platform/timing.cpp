// Time on the stand-in PC: the delay, the clock, the retrace bit of port 3DAh on
// the backend's clock, and the rule that tells a program idle-polling from one at work.
#include "platform/timing.h"

#include <cmath>
#include <cstdint>

#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/vga.h"

namespace pc {

namespace {

using backend::Backend;

}  // namespace

// Every advance of time ends a run of empty polls and makes the next 3DAh read fresh.
void noteTimeAdvance() {
  Machine& m = machine();
  m.emptyKeyPolls = 0;
  m.emptyMousePolls = 0;
  m.retracePhaseValid = false;
  m.delayChained = false;
}

void sleepUntilMs(double deadline) {
  activeBackend().sleepUntil(deadline);
  noteTimeAdvance();
}

void emptyPoll(int& counter) {
  if (++counter >= 2) {
    activeBackend().idle();
    noteTimeAdvance();
  }
}

// ---- Port 3DAh -------------------------------------------------------------------------

namespace {

struct RetracePhase {
  int64_t frame;
  bool inRetrace;
};

RetracePhase phaseAt(double t) {
  if (t < 0) t = 0;
  double frame = std::floor(t / backend::kFrameMs);
  double into = t - frame * backend::kFrameMs;
  return {static_cast<int64_t>(frame), into < backend::kRetraceMs};
}

double nextEdgeAfter(const RetracePhase& p) {
  double start = static_cast<double>(p.frame) * backend::kFrameMs;
  return p.inRetrace ? start + backend::kRetraceMs : start + backend::kFrameMs;
}

}  // namespace

uint8_t readInputStatus() {
  pump();
  Machine& m = machine();
  Backend& b = activeBackend();
  RetracePhase now = phaseAt(b.nowMs());
  bool samePhase =
      m.retracePhaseValid && m.retraceFrame == now.frame && m.retraceIn == now.inRetrace;
  if (samePhase && m.retraceReads >= 2) {
    // The two reads before this one saw the same phase: the program is polling
    // the bit in a loop, so this read sleeps until the bit's next edge. (Waiting
    // for the third look, not the second, lets a loop entered right after a
    // single look or after another loop still see the bit as it is first.)
    double edge = nextEdgeAfter(now);
    // The edge is computed from the frame number; make sure the clock really gets
    // past it despite rounding.
    for (int guard = 0; guard < 4; ++guard) {
      sleepUntilMs(edge);
      RetracePhase after = phaseAt(b.nowMs());
      if (after.frame != now.frame || after.inRetrace != now.inRetrace) break;
      edge = std::nextafter(edge, edge + 1.0);
    }
    RetracePhase woke = phaseAt(b.nowMs());
    // Slept to the start of a retrace but woke a little late (a wall clock): the
    // read still sees the retrace it waited for, so the loop does not miss it.
    if (!now.inRetrace && woke.frame == now.frame + 1 && !woke.inRetrace) woke.inRetrace = true;
    now = woke;
    samePhase = false;
  }
  Machine& after = machine();
  if (samePhase) {
    ++after.retraceReads;
  } else {
    after.retracePhaseValid = true;
    after.retraceFrame = now.frame;
    after.retraceIn = now.inRetrace;
    after.retraceReads = 1;
  }
  // Bit 0 (display disabled) is set during the retrace too, as on the VGA.
  return now.inRetrace ? static_cast<uint8_t>(kRetraceBit | 0x01) : 0x00;
}

// ---- Delays and the clock ----------------------------------------------------------------

void delayMs(uint16_t ms) {
  Backend& b = activeBackend();
  Machine& m = machine();
  double now = b.nowMs();
  // A delay that follows the previous one after only a little work (less than
  // its own length, and no other wait between) counts from where that one ended:
  // a tick of the play loop lasts its 96 ms, not 96 ms plus the tick's drawing.
  double start = now;
  if (m.delayChained && now >= m.lastDelayDeadline && now - m.lastDelayDeadline < ms)
    start = m.lastDelayDeadline;
  double deadline = start + ms;
  pump();
  // A delay with nothing left to wait for (Delay(0), or a tick whose work took
  // longer than the tick) lets no time pass: polls on either side of it still
  // count as idle-polling, so a loop of polls and Delay(0) idles instead of spinning.
  if (deadline > b.nowMs()) sleepUntilMs(deadline);
  m.lastDelayDeadline = deadline;
  m.delayChained = true;
}

uint32_t clockSeed() { return activeBackend().clockSeed(); }

double elapsedMs() { return activeBackend().nowMs(); }

}  // namespace pc
