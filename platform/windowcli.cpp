// The command line of the window programs: options, usage, help and version, and
// the settings file's part in what a run uses.
#include "platform/windowcli.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/cmdline.h"
#include "platform/snapshot.h"
#include "platform/version.h"

namespace pc {
namespace {

// Turns the arguments into a WindowCommand, then answers it or starts the program. windowMain
// drives this: it has parseWindowCommand read the arguments, and either prints an answer and
// returns, or reads the settings, merges them through withSettings and calls runInWindow. The
// Given flags carry from the parser to the merge what was typed, as an option left at its default
// looks the same as one typed with that value. Launcher variables in the environment change only
// the names and the directory shown in texts.
std::string quoted(std::string_view word) { return quotedWord(word); }

// Decides whether the parser fetches a value, so a new option with a value needs its name here as
// well as a branch in parseWindowCommand; without it the option is reported as unknown.
bool takesValue(std::string_view name, const ProgramOption* own) {
  return name == "--window" || name == "--scaling" || name == "--record" ||
         name == "--snap-at-exit" || (own != nullptr && name == own->name);
}

// A variable the launchers set: ZORVIK_WHAT, "" when unset.
std::string launcherSays(const char* what) {
  std::string variable = kProjectName;
  // toupper is undefined for negative values other than EOF, which a plain char can hold; hence
  // the cast to unsigned char.
  for (char& c : variable) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  variable += "_";
  variable += what;
  const char* value = std::getenv(variable.c_str());
  return value == nullptr ? "" : value;
}

}  // namespace

// --help and --version are answered wherever they stand, even after a fault: a
// person who asks for help is better served by it than by a complaint. Otherwise
// the first fault is the one reported.
WindowCommand parseWindowCommand(int argc, const char* const* argv, const ProgramOption* own) {
  WindowCommand command;
  bool help = false, version = false;
  std::string fault;
  // Keeps the first fault and lets the loop go on, so that a --help further along is still found.
  auto note = [&](std::string what) {
    if (fault.empty()) fault = std::move(what);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // "--name=value" is the same as "--name value".
    std::string_view name = arg;
    std::optional<std::string_view> attached;
    // Only the first '=' splits, so --record=a=b gives the name --record and the value a=b. An
    // argument without the two dashes stays whole. "--record=" attaches an empty value, which
    // differs from attaching none: the next argument is then not taken.
    if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      attached = arg.substr(eq + 1);
    }
    if (!takesValue(name, own)) {
      // Tested before the flags, so --help=1 is a fault and not a request for help. An unknown
      // name with an attached value gets this message too.
      if (attached) {
        note("option " + quoted(name) + " takes no value");
      } else if (arg == "--help" || arg == "-h") {
        help = true;
      } else if (arg == "--version") {
        version = true;
      } else if (arg == "--fullscreen") {
        command.options.fullScreen = true;
        command.fullScreenGiven = true;
      } else if (arg == "--no-focus-pause") {
        command.options.focusPause = false;
        command.focusPauseGiven = true;
      } else {
        note("unknown option " + quoted(arg));
      }
      continue;
    }
    std::string_view v;
    if (attached) {
      v = *attached;
    } else if (i + 1 < argc) {
      // The next argument is the value even if it begins with dashes; the increment keeps the loop
      // from reading it again as an option.
      v = argv[++i];
    } else {
      note("option " + quoted(name) + " needs a value");
      // Reached only at the last argument, so nothing is left unread.
      break;
    }
    // The program's own option is matched before the built-in ones, and its take sees an empty
    // value as well, to judge for itself.
    if (own != nullptr && name == own->name) {
      const std::string why = own->take(v);
      if (!why.empty()) note(why);
    } else if (name == "--window") {
      if (parseWindowSize(v, command.options.width, command.options.height)) {
        command.sizeGiven = true;
      } else {
        note("bad window size " + quoted(v) + " (WIDTHxHEIGHT, 1 to " +
             std::to_string(kLargestWindowSide) + " each)");
      }
    } else if (name == "--scaling") {
      command.scalingGiven = true;
      if (v == "sharp") {
        command.options.scaling = WindowOptions::Scaling::Sharp;
      } else if (v == "nearest") {
        command.options.scaling = WindowOptions::Scaling::Nearest;
      } else {
        note("bad scaling " + quoted(v) + " (sharp or nearest)");
      }
    } else if (v.empty()) {
      // Only --record and --snap-at-exit come this far, so one test serves both. An empty path
      // must not pass, as in WindowOptions it means that none was asked for.
      note("option " + quoted(name) + " needs a file");
    } else if (name == "--record") {
      command.options.recordPath = std::string(v);
    } else if (!headless::isSnapshotName(std::string(v))) {
      note("bad snapshot name " + quoted(v) + " (FILE.png or FILE.raw)");
    } else {
      command.options.snapAtExit = std::string(v);
    }
  }
  // Checked after the loop, so the order of the two options does not matter. It looks at the
  // command line alone; a full screen setting in the file does not clash with --window.
  if (command.sizeGiven && command.options.fullScreen)
    note("--fullscreen and --window exclude each other");
  if (help) {
    command.action = WindowCommand::Action::Help;
  } else if (version) {
    command.action = WindowCommand::Action::Version;
  } else if (!fault.empty()) {
    command.action = WindowCommand::Action::Usage;
    command.fault = std::move(fault);
  }
  return command;
}

// A window size on the command line asks for a window, full screen for full
// screen; the settings file's size is then still the window's when full screen ends.
WindowOptions withSettings(const WindowCommand& command, const Settings& settings) {
  WindowOptions options = command.options;
  // The file's size counts only when both sides are there. With 800x600 and full screen in the
  // file, --window 640x480 gives a 640x480 window, as a typed size also blocks the file's full
  // screen below. --fullscreen alone gives full screen and keeps 800x600 as the window's size.
  if (!command.sizeGiven && settings.width && settings.height) {
    options.width = *settings.width;
    options.height = *settings.height;
  }
  if (!command.sizeGiven && !command.fullScreenGiven && settings.fullScreen)
    options.fullScreen = *settings.fullScreen;
  if (!command.scalingGiven && settings.scaling) options.scaling = *settings.scaling;
  if (!command.focusPauseGiven && settings.focusPause) options.focusPause = *settings.focusPause;
  // No command line option sets a key map, so the file's is taken without a test.
  options.keyMap = settings.keys;
  return options;
}

std::string shownName(const char* name) {
  const std::string launcher = launcherSays("LAUNCHER");
  return launcher.empty() ? name : launcher;
}

std::string windowUsage(const char* name, const ProgramOption* own) {
  const std::string shown = shownName(name);
  const std::string gameDir = launcherSays("GAME_DIR");
  std::string usage = "Usage: " + shown + " [OPTION]...\n";
  // Compares the text, not the pointer: a launcher that gives the program's own name gets the
  // plain wording.
  if (shown != name) {
    usage += "Runs " + std::string(name) + " in a window, reading and writing its files in\n" +
             (gameDir.empty() ? std::string("the game directory") : gameDir) + ", which " + shown +
             " makes and keeps up to date.\n";
  } else {
    usage += "Runs in a window, reading and writing its files in the current directory.\n";
  }
  usage +=
      "\n"
      "  --fullscreen             start in full screen (Alt+Enter toggles it)\n"
      "  --window WIDTHxHEIGHT    start in a window of that size (default 960x720)\n"
      "  --scaling sharp|nearest  sharp (default): even pixels, the boundaries blended;\n"
      "                           nearest: each window pixel shows the nearest one\n"
      "  --no-focus-pause         go on running while the window lacks the keyboard\n"
      "  --record FILE            write the session's input to FILE as a wormrun script\n"
      "  --snap-at-exit FILE      write the last picture to FILE (.png or .raw)\n";
  if (own != nullptr) {
    std::string left = "  " + std::string(own->name) + " " + own->value;
    // Pads to column 27, where the help of the built-in options starts, but leaves at least one
    // space. "  --level N" has 11 characters and grows to 27; a left part of 30 grows to 31 and
    // pushes its help along.
    left.resize(std::max<size_t>(left.size() + 1, 27), ' ');
    usage += left + own->help;
  }
  usage +=
      "  --help                   show this help and exit\n"
      "  --version                show the version and exit\n"
      "\n"
      "Pause freezes the program until the next key, which it does not see.\n"
      "Settings kept from run to run (window size, full screen, scaling, focus pause,\n"
      "a key map) are read from " +
      (settingsPath().empty() ? "~/.config/" + std::string(kProjectName) + "/settings.conf"
                              : settingsPath()) +
      ";\nthe command line wins over them.\n"
      "\n"
      "Exit status: 0 when the program ends or its window is closed, 1 when no window\n"
      "can be opened, the run-time error's number (2 to 5, 100 and up) when it stops\n"
      "with \"Runtime error N at PLACE\", 125 for a bad command line.\n";
  return usage;
}

int windowMain(int argc, const char* const* argv, const char* name, ProgramEntry entry,
               bool hidePointer, const ProgramOption* own) {
  const WindowCommand command = parseWindowCommand(argc, argv, own);
  const std::string shown = shownName(name);
  // All the cases but Run return before the settings file is read, so its faults never mix with
  // these answers.
  switch (command.action) {
    case WindowCommand::Action::Help: return answerOnStdout(windowUsage(name, own), shown.c_str());
    case WindowCommand::Action::Version: return answerOnStdout(versionLine(name), shown.c_str());
    case WindowCommand::Action::Usage:
      std::fprintf(stderr, "%s: %s; try '%s --help'\n", shown.c_str(), command.fault.c_str(),
                   shown.c_str());
      return kUsageExit;
    case WindowCommand::Action::Run: break;
  }
  std::vector<std::string> faults;
  const Settings settings = readSettings(settingsPath(), faults);
  // Faults in the settings file are only reported; the run goes on with what readSettings
  // returned.
  for (const std::string& fault : faults)
    std::fprintf(stderr, "%s: %s\n", shown.c_str(), fault.c_str());
  // The window's title is the program's own name, even when the messages above use the launcher's.
  return runInWindow(name, entry, hidePointer, withSettings(command, settings));
}

}  // namespace pc
