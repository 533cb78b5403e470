// The command line of the window programs: wormgame, wormtest and mapedit.
//   PROGRAM [--fullscreen | --window WIDTHxHEIGHT] [--scaling sharp|nearest]
//           [--record FILE] [--snap-at-exit FILE] [--help] [--version]
// An option's value may also be attached: --window=640x480. --help prints the usage
// on standard output, --version the name and version; both exit 0 with nothing run,
// and win over any other option or fault (--help over --version). A bad command
// line gives a one-line usage error on standard error and kUsageExit (125), which
// no run-time error number uses.
#pragma once

#include <string>

#include "platform/pc.h"

namespace pc {

// The result of reading a window program's command line.
struct WindowCommand {
  enum class Action { Run, Help, Version, Usage } action = Action::Run;
  WindowOptions options;
  std::string fault;  // with Usage: what is wrong, in a few words
};

// Reads argv[1..argc-1]; argv[0] is not looked at.
WindowCommand parseWindowCommand(int argc, const char* const* argv);

// The usage text of a window program named name, ending with a newline.
std::string windowUsage(const char* name);

// The whole of a window program's main: reads the command line, answers --help,
// --version and faults itself, and otherwise runs entry in a window titled name.
int windowMain(int argc, const char* const* argv, const char* name, ProgramEntry entry,
               bool hidePointer);

}  // namespace pc
