// The command line of wormrun:
//   wormrun PROGRAM [--dir DIR] [--script FILE] [--seed N] [--max-ms MS] [--snap-at-exit FILE]
// Runs PROGRAM's body on the headless backend with DIR as the current directory and
// ends with the program's exit code (0, a run-time error number, or 124), printing
// "wormrun: exit N at T ms" as the last line on standard output. The seed is --seed's,
// else the script's "seed N" line's, else 1. The time limit is --max-ms, else
// 600000 ms after the script's last event (600000 ms without a script). A bad command line,
// an unreadable or faulty script (also one that is not a regular file, or is longer
// than 16 MiB) or a missing DIR: a message on standard error and exit code 125, with
// nothing run. A snapshot that cannot be written: exit code 125 after the run, in
// place of 0 or 124 (a run-time error's number stays).
//   wormrun --help | --version
// The usage, or the name and version, on standard output and exit code 0, with
// nothing run; they are answered also in an option's place after PROGRAM.
#pragma once

#include <string>
#include <vector>

#include "platform/headless.h"

namespace wormrun {

struct Program {
  std::string name;
  pc::ProgramEntry entry;
};

inline constexpr int kUsageExit = pc::kUsageExit;

// The whole command: argv[0] is the command's name.
int main(int argc, const char* const* argv, const std::vector<Program>& programs);

// "T" of the last line: whole milliseconds without decimals, otherwise up to three.
std::string formatMs(double ms);

}  // namespace wormrun
