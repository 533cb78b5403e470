// A program's body as a backend runs it, and the early end of a run (ProgramEnd).
#pragma once

#include <stdexcept>
#include <string>

namespace pc {

// Thrown when the program ends before its body returns: by a run-time error (its
// number), by the headless run running out of script or virtual time (124), or by
// the window being closed (0). Caught by headless::run, by runInWindow and by
// headless::exitCodeOf; tests of single operations inside a Session may catch it.
// Also reachable as pc::headless::ProgramEnd (headless.h).
struct ProgramEnd : std::runtime_error {
  int code;
  ProgramEnd(int c, const std::string& message) : std::runtime_error(message), code(c) {}
};

// A program's body as its main would run it; it returns the exit code (0).
using ProgramEntry = int (*)();

}  // namespace pc
