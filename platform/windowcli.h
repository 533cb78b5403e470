// The command line of the window programs: wormgame, wormtest and mapedit.
//   PROGRAM [--fullscreen | --window WIDTHxHEIGHT] [--scaling sharp|nearest]
//           [--no-focus-pause] [--record FILE] [--snap-at-exit FILE] [OWN OPTION]
//           [--help] [--version]
// An option's value may also be attached: --window=640x480. --help prints the usage
// on standard output, --version the name and version; both exit 0 with nothing run,
// and win over any other option or fault (--help over --version). A bad command
// line gives a one-line usage error on standard error and kUsageExit (125), which
// no run-time error number uses. What the command line leaves open comes from the
// player's settings file (settings.h).
//
// Started by a launcher, a program names the launcher in its usage and messages,
// and the game directory it runs in: the launcher says both in the environment,
// as ZORVIK_LAUNCHER and ZORVIK_GAME_DIR.
#pragma once

#include <string>
#include <string_view>

#include "platform/pc.h"
#include "platform/settings.h"

namespace pc {

// An option of one program's own, beside the window options: "--NAME VALUE".
struct ProgramOption {
  const char* name;   // "--level"
  const char* value;  // "N", as the usage shows it
  const char* help;   // the usage's line(s) after the value, ending with a newline
  // Takes the value given; "" when it is good, else what is wrong, in a few words.
  std::string (*take)(std::string_view value);
};

// The result of reading a window program's command line.
struct WindowCommand {
  enum class Action { Run, Help, Version, Usage } action = Action::Run;
  WindowOptions options;
  std::string fault;  // with Usage: what is wrong, in a few words
  // Which settings the command line gave, and so which the settings file does not.
  bool sizeGiven = false, fullScreenGiven = false, scalingGiven = false, focusPauseGiven = false;
};

// Reads argv[1..argc-1]; argv[0] is not looked at. own, when given, is the
// program's own option.
WindowCommand parseWindowCommand(int argc, const char* const* argv,
                                 const ProgramOption* own = nullptr);

// The options a run uses: the command line's, and the settings file's where the
// command line gives none.
WindowOptions withSettings(const WindowCommand& command, const Settings& settings);

// The usage text of a window program named name, ending with a newline.
std::string windowUsage(const char* name, const ProgramOption* own = nullptr);

// How a program names itself in its usage and messages: the launcher that started
// it (ZORVIK_LAUNCHER), else its own name.
std::string shownName(const char* name);

// The whole of a window program's main: reads the command line, answers --help,
// --version and faults itself, reads the settings file, and otherwise runs entry
// in a window titled name.
int windowMain(int argc, const char* const* argv, const char* name, ProgramEntry entry,
               bool hidePointer, const ProgramOption* own = nullptr);

}  // namespace pc
