// Running a program's body in a window: the window backend's entry point and options.
#pragma once

#include <string>

#include "platform/keymap.h"
#include "platform/programend.h"

namespace pc {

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
