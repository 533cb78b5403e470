// The stand-in for the DOS PC: video BIOS, display memory, VGA ports, BIOS keyboard,
// mouse driver, millisecond delay, clock, heap and DOS files, behind one interface
// that the window backend (SDL2) and the headless backend (virtual clock) implement.
// Nothing here exposes SDL; the system's code cannot tell which backend it runs on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keymap.h"

namespace pc {

// ---- Video BIOS and display memory -------------------------------------------------

inline constexpr uint8_t kModeGraphics = 0x13;  // 320 x 200, 256 colours
inline constexpr uint8_t kModeText = 0x03;      // 80 x 25 colour text

// Int 10h function 0. Mode 13h clears display memory and loads the VGA's default
// 256-colour table into the DAC; mode 3 leaves graphics (the window shows black).
void biosSetMode(uint8_t mode);

// The 65536-byte window at segment A000h. Its first 64000 bytes are what the
// screen shows; writes are seen at the next presentation. Valid for the whole run.
uint8_t* videoMemory();

// ---- I/O ports ---------------------------------------------------------------------

inline constexpr uint16_t kPortDacReadIndex = 0x3C7;
inline constexpr uint16_t kPortDacWriteIndex = 0x3C8;
inline constexpr uint16_t kPortDacData = 0x3C9;
inline constexpr uint16_t kPortInputStatus1 = 0x3DA;  // bit 3: vertical retrace
inline constexpr uint8_t kRetraceBit = 0x08;

// The DAC behaves as the VGA's: one index register for writing (3C8h) and one for
// reading (3C7h), three data accesses of 3C9h per entry (red, green, blue), the
// index advancing after blue, 6 bits kept per component. A read of 3DAh that would
// see no change of the retrace bit sleeps until its next edge (no busy waiting).
void outPort(uint16_t port, uint8_t value);
uint8_t inPort(uint16_t port);

// ---- BIOS keyboard -----------------------------------------------------------------

// The type-ahead buffer holds 15 keystrokes, each a word (scan code << 8) | character.
bool biosKeyWaiting();     // int 16h function 1
uint16_t biosReadKey();    // int 16h function 0; waits for a keystroke
void biosFlushKeyboard();  // sets the buffer's tail to its head

// The keyboard as the run-time library gives it: keyPressed is true while a
// keystroke waits, and also while the second half of an extended key is pending;
// readKey returns the character, or 0 and then the scan code at the next read.
bool keyPressed();
uint8_t readKey();

// ---- Mouse driver, int 33h ----------------------------------------------------------

uint16_t mouseReset();                                            // function 0: 0xFFFF when present
void mouseSetSensitivity(uint16_t horizontal, uint16_t vertical,  // function 1Ah
                         uint16_t doubleSpeedThreshold);
void mouseGetState(uint16_t& buttons, uint16_t& x, uint16_t& y);  // function 3: x 0..639, y 0..199

// ---- Time ---------------------------------------------------------------------------

// Sleeps until the moment the delay began plus ms, so work done before the next
// delay does not lengthen a tick.
void delayMs(uint16_t ms);
// Wall-clock time for seeding the random generator (the fixed seed when headless).
uint32_t clockSeed();
// Milliseconds since the program started (virtual when headless). For tools and tests.
double elapsedMs();

// ---- Heap ---------------------------------------------------------------------------

uint8_t* heapAllocate(
    uint32_t size);  // zeroed; failure (or a block over 16 MiB): run-time error 203
void heapFree(uint8_t* block);

// ---- DOS files ----------------------------------------------------------------------

// Names are relative to the current directory with "\" as the separator. Every
// failing step raises the run-time error report and ends the program.
//
// A file open for reading is read as the program asks for its bytes, a block at a
// time: a huge file costs no memory and no time, and nothing more than one block
// past the last byte asked for is read. Only regular files open: a directory,
// a pipe, a device or a socket in the file's place is error 5, and never blocks.
//
// A file open for writing goes to a temporary file beside the one it replaces (the
// target of a symbolic link, so the link stays a link), which takes the old file's
// permission bits and is synced and renamed over it when dosClose succeeds; every
// failure removes the temporary file and leaves the old file whole.
inline constexpr size_t kDosFileBlock = 4096;

struct DosFile {
  std::string name;      // as the program gave it
  std::string hostPath;  // the file on this machine (writing: after following links)
  std::string tempPath;  // writing: the file being written, renamed over hostPath on close
  int fd = -1;           // the host's open file
  std::array<uint8_t, kDosFileBlock>
      block{};             // reading: bytes read ahead; writing: bytes not yet written
  uint32_t blockFill = 0;  // bytes in block
  uint32_t blockNext = 0;  // reading: the next byte of block to hand out
  uint64_t position = 0;   // bytes read or written so far
  bool open = false;
  bool writing = false;

  DosFile() = default;
  ~DosFile();  // closes the host file (an unfinished write's temporary
               // file goes with the machine, see backend.h)
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
};

// 2 not found (also a dangling link), 3 path not found (also a loop of links), 5 denied
// (also a directory, pipe, device or socket in the file's place)
void dosOpenRead(DosFile& file, const std::string& name);
uint8_t dosReadByte(DosFile& file);   // 100 read past the end (or a read error), 103 not open
uint64_t dosFileSize(DosFile& file);  // 103 not open
// Create or truncate. The new contents go to a file beside the old one, which
// replaces it only when dosClose succeeds: a failure part-way leaves the old file whole.
// 3 path not found (also a loop of links), 5 denied (also a read-only file, or a
// directory, pipe or device in the file's place)
void dosCreate(DosFile& file, const std::string& name);
void dosWriteByte(DosFile& file, uint8_t value);  // 101 disk write error, 103 not open
// 101 (writing: a write, sync or the file-size limit failed), 5 (writing: the
// replacement was refused), 103 not open
void dosClose(DosFile& file);

// "\" becomes "/"; the name stays relative to the current directory.
std::string hostPathOf(const std::string& dosName);

// ---- The run-time error report --------------------------------------------------------

// Writes "Runtime error N at PLACE" to standard error and ends the program at once
// with N as its exit code, restoring nothing. Numbers as the DOS run-time library
// used them: 2 file not found, 3 path not found, 4 too many open files, 5 access
// denied, 100 read past the end, 101 disk write error, 103 file not open, 203 heap overflow.
[[noreturn]] void runtimeError(uint16_t code, const std::string& place);

// ---- Running a program ----------------------------------------------------------------

// Thrown when the program ends before its body returns: by a run-time error (its
// number), by the headless run running out of script or virtual time (124), or by
// the window being closed (0). Caught by headless::run, by runInWindow and by
// headless::exitCodeOf; tests of single operations inside a Session may catch it.
// Also reachable as pc::headless::ProgramEnd.
struct ProgramEnd : std::runtime_error {
  int code;
  ProgramEnd(int c, const std::string& message) : std::runtime_error(message), code(c) {}
};

// The exit code of a bad command line, for every program and tool of the project:
// 0 is success, 1 a failure of the host, 2 to 5 and 100 upwards run-time errors, 124
// a headless run out of time, so a usage error takes a number none of them uses.
inline constexpr int kUsageExit = 125;

// A word of a command line or script as a fault quotes it, between two quote
// characters: cut short after 40 characters (the full length said), and a control
// character, a newline above all, shown as '?', so the message stays one line.
std::string quotedWord(std::string_view word, char quote = '\'');

// A program's body as its main would run it; it returns the exit code (0).
using ProgramEntry = int (*)();

// The window backend: a resizable 4:3 window titled after the program, Alt+Enter
// toggling full screen; closing the window ends the program at its next wait with
// exit code 0. hidePointer hides the host pointer over the picture. When no display
// can be opened it says so on standard error and returns a non-zero exit code.
int runInWindow(const char* title, ProgramEntry entry, bool hidePointer);

// How a window program was asked to run, from its command line.
struct WindowOptions {
  bool fullScreen = false;  // start in full screen
  int width = 0;            // the window's size; 0 x 0: the default 960 x 720
  int height = 0;
  // Sharp: a window row or column wholly inside one picture pixel shows its colour,
  // one across a boundary blends the two by their shares. Nearest: each window
  // pixel shows the picture pixel under its centre.
  enum class Scaling { Sharp, Nearest } scaling = Scaling::Sharp;
  std::string recordPath;  // "" for none: the run's input as a wormrun script
  std::string snapAtExit;  // "" for none: the picture at the end, .png or .raw
  // The program freezes while the window has lost the keyboard, and goes on when
  // it has it back.
  bool focusPause = true;
  // Host keys that type another PC key (the settings file's key map).
  KeyMap keyMap;
};
int runInWindow(const char* title, ProgramEntry entry, bool hidePointer,
                const WindowOptions& options);

}  // namespace pc
