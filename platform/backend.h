// The internal interface between the common layer of the stand-in PC and a backend.
// The common layer, a file per part: machine.cpp (the installed machine, running a
// program), vga.cpp (mode, display memory, DAC), timing.cpp (delays, the clock,
// 3DAh, idling), keyboard.cpp (BIOS keyboard), mouse.cpp (mouse driver), heap.cpp,
// dosfiles.cpp (DOS files), runtimeerror.cpp; the programs see them through pc.h.
// The backends: headless.cpp (virtual clock and script, with script.cpp and
// snapshot.cpp) and window_backend.cpp (SDL2, wall clock; a recorded window run puts
// the virtual clock of window_record.h between the two). Only backends include this.
//
// Who owns what:
// - The common layer owns the machine's state: the 65536-byte display memory,
//   the DAC (768 bytes plus its index registers), the mode, the 15-keystroke BIOS
//   buffer and the pending second half of an extended key, the mouse driver's
//   state (x 0..639, y 0..199, buttons, sensitivity), the heap blocks and the
//   temporary files of unfinished writes. It models 3DAh on backend.nowMs().
// - A backend owns time (nowMs, sleepUntil), host events (pumpEvents: feed
//   keystrokes with pushKey and pointer motion with setMouseState, present the
//   picture), what to do when the program idles (idle), and the seed.
//
// Calls the common layer makes to the backend:
// - pumpInput() at every keyboard or mouse poll, pumpEvents() at every 3DAh read
//   and at the start of every delay. The window backend presents in pumpEvents,
//   sleepUntil and idle (at most ~70 times a second and only when the picture
//   changed), never in pumpInput: a program that takes something off the screen
//   just before it polls (the editor's pointer) is not shown without it.
// - sleepUntil(deadline) for delays, for 3DAh reads that sleep to the next edge
//   and after idle(). It may return late (window) but never early.
// - idle() when the program polls input in a loop that does nothing else: the
//   same kind of poll (keyboard, or mouse with an unchanged state) found nothing
//   twice with no time advance (delay, retrace sleep, idle) between, or
//   biosReadKey/readKey found the buffer empty. Headless: jump the clock to the
//   next scripted event, or end the run with 124. Window: yield briefly (~1 ms).
// - endRequested() after every pumpEvents(); when true (window closed) the
//   common layer throws ProgramEnd(0, "") and the run ends with exit code 0.
// A backend may also throw ProgramEnd itself from any of its functions (the
// headless backend does so for 124).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/pc.h"

namespace pc::backend {

// ---- Timing of the vertical retrace (3DAh bit 3) ---------------------------------------
// Mode 13h on the VGA: 449 lines of 31.778 us (31.469 kHz), 70.09 frames a second.
// The retrace bit is set for the first kRetraceMs of every frame (22 lines, about
// the vertical blanking a program can use), clear for the rest. Frame n starts at
// n * kFrameMs after the program started.
inline constexpr double kFrameHz = 70.09;
inline constexpr double kFrameMs = 1000.0 / kFrameHz;
inline constexpr double kRetraceMs = 0.7;

class Backend {
 public:
  virtual ~Backend() = default;

  // Milliseconds since the program started (virtual for headless).
  virtual double nowMs() = 0;
  // Returns when nowMs() >= deadlineMs (at once if passed). Window: sleep while
  // pumping events and presenting. Headless: advance the clock, delivering the
  // scripted events due on the way; throws ProgramEnd(124) past --max-ms.
  virtual void sleepUntil(double deadlineMs) = 0;
  // Move host events into the machine (pushKey, setMouseState) and present.
  virtual void pumpEvents() = 0;
  // Move host events into the machine without presenting.
  virtual void pumpInput() { pumpEvents(); }
  // The program is idle-polling (see above).
  virtual void idle() = 0;
  // The program should end with exit code 0 (window closed).
  virtual bool endRequested() { return false; }
  // Seed for the random generator: the fixed seed when headless, wall clock otherwise.
  virtual uint32_t clockSeed() = 0;
  // biosSetMode was called (after the common layer applied it).
  virtual void modeChanged(uint8_t /*mode*/) {}
};

// ---- Running ---------------------------------------------------------------------------

struct Outcome {
  int exitCode = 0;     // entry's return value, or the ProgramEnd code
  std::string message;  // the ProgramEnd message ("" on a normal return)
};

// Installs backend on a fresh machine (display memory zeroed, VGA default colour
// table, mode 3, empty keyboard, mouse at 320,100 with no buttons), runs entry,
// catches ProgramEnd (and a failed host allocation, reported as run-time error 203),
// releases every heap block and removes the temporary files of
// unfinished writes, and uninstalls. The report of a run-time error or of a 124 end
// has already been written to standard error when ProgramEnd was thrown.
Outcome runOn(Backend& backend, ProgramEntry entry);
// The same, calling atEnd once the program has ended, however it ended, while its
// machine is still installed: the picture at the end is still there to take.
Outcome runOn(Backend& backend, ProgramEntry entry, const std::function<void()>& atEnd);

// The same set-up and tear-down without running anything (headless::Session).
void install(Backend& backend);
void uninstall();
Backend* current();  // nullptr when none is installed

// ---- The machine's state, for backends ---------------------------------------------

const uint8_t* displayBytes();  // the first 64000 bytes of display memory
const uint8_t* dacTable();      // 768 bytes: red, green, blue per entry, 0..63
uint8_t mode();                 // the mode last set (3 at start)
// The picture as the screen shows it: 320 x 200 x RGB (192000 bytes), each 6-bit
// component widened by widenDacComponent (vga.h). Independent of the mode.
void renderRgb(uint8_t* out);
// Counts every change of the DAC and every mode set (cheap change test).
uint64_t dacVersion();

// Puts a keystroke into the BIOS buffer; false (key dropped) when 15 wait already.
// kPauseKey pauses the keyboard instead: the BIOS then holds the program until
// the next keystroke, which it drops (and a second Pause, which changes nothing).
bool pushKey(uint16_t keyWord);
// The word a backend pushes for the host's Pause key. A PC's Pause key makes no
// keystroke (its code, 45h after E1h 1Dh, is Num Lock's), so no keystroke is it.
inline constexpr uint16_t kPauseKey = 0x4500;
// Whether the keyboard is paused: the backend holds the program, its clock
// standing still, until it has pushed the next keystroke.
bool keyboardPaused();
// The driver's position and buttons as function 3 will report them; x clamped to
// 0..639, y to 0..199. Buttons: bit 0 left, bit 1 right, bit 2 middle.
void setMouseState(uint16_t x, uint16_t y, uint16_t buttons);
void mouseState(uint16_t& x, uint16_t& y, uint16_t& buttons);
// As the program last set them with function 1Ah (50, 50, 50 after function 0).
void mouseSensitivity(uint16_t& horizontal, uint16_t& vertical, uint16_t& threshold);

}  // namespace pc::backend
