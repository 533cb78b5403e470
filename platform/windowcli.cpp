// The command line of the window programs: options, usage, help and version.
#include "platform/windowcli.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/cmdline.h"
#include "platform/snapshot.h"
#include "platform/version.h"

namespace pc {
namespace {

inline constexpr int kLargestWindowSide = 16384;

// A window size as WIDTHxHEIGHT, each from 1 to kLargestWindowSide pixels.
bool parseSize(std::string_view text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  auto number = [](std::string_view part, int& out) {
    const std::optional<uint64_t> value = parseInt(part, 1, kLargestWindowSide);
    if (value) out = static_cast<int>(*value);
    return value.has_value();
  };
  int w = 0, h = 0;
  if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
  width = w;
  height = h;
  return true;
}

std::string quoted(std::string_view word) { return quotedWord(word); }

bool takesValue(std::string_view name) {
  return name == "--window" || name == "--scaling" || name == "--record" ||
         name == "--snap-at-exit";
}

}  // namespace

// --help and --version are answered wherever they stand, even after a fault: a
// person who asks for help is better served by it than by a complaint. Otherwise
// the first fault is the one reported.
WindowCommand parseWindowCommand(int argc, const char* const* argv) {
  WindowCommand command;
  bool help = false, version = false, sizeGiven = false;
  std::string fault;
  auto note = [&](std::string what) {
    if (fault.empty()) fault = std::move(what);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // "--name=value" is the same as "--name value".
    std::string_view name = arg;
    std::optional<std::string_view> attached;
    if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      attached = arg.substr(eq + 1);
    }
    if (!takesValue(name)) {
      if (attached) {
        note("option " + quoted(name) + " takes no value");
      } else if (arg == "--help" || arg == "-h") {
        help = true;
      } else if (arg == "--version") {
        version = true;
      } else if (arg == "--fullscreen") {
        command.options.fullScreen = true;
      } else {
        note("unknown option " + quoted(arg));
      }
      continue;
    }
    std::string_view v;
    if (attached) {
      v = *attached;
    } else if (i + 1 < argc) {
      v = argv[++i];
    } else {
      note("option " + quoted(name) + " needs a value");
      break;
    }
    if (name == "--window") {
      if (parseSize(v, command.options.width, command.options.height)) {
        sizeGiven = true;
      } else {
        note("bad window size " + quoted(v) + " (WIDTHxHEIGHT, 1 to " +
             std::to_string(kLargestWindowSide) + " each)");
      }
    } else if (name == "--scaling") {
      if (v == "sharp") {
        command.options.scaling = WindowOptions::Scaling::Sharp;
      } else if (v == "nearest") {
        command.options.scaling = WindowOptions::Scaling::Nearest;
      } else {
        note("bad scaling " + quoted(v) + " (sharp or nearest)");
      }
    } else if (v.empty()) {
      note("option " + quoted(name) + " needs a file");
    } else if (name == "--record") {
      command.options.recordPath = std::string(v);
    } else if (!headless::isSnapshotName(std::string(v))) {
      note("bad snapshot name " + quoted(v) + " (FILE.png or FILE.raw)");
    } else {
      command.options.snapAtExit = std::string(v);
    }
  }
  if (sizeGiven && command.options.fullScreen) note("--fullscreen and --window exclude each other");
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

std::string windowUsage(const char* name) {
  std::string usage = "Usage: ";
  usage += name;
  usage +=
      " [OPTION]...\n"
      "Runs in a window, reading and writing its files in the current directory.\n"
      "\n"
      "  --fullscreen             start in full screen (Alt+Enter toggles it)\n"
      "  --window WIDTHxHEIGHT    start in a window of that size (default 960x720)\n"
      "  --scaling sharp|nearest  sharp (default): even pixels, the boundaries blended;\n"
      "                           nearest: each window pixel shows the nearest one\n"
      "  --record FILE            write the session's input to FILE as a wormrun script\n"
      "  --snap-at-exit FILE      write the last picture to FILE (.png or .raw)\n"
      "  --help                   show this help and exit\n"
      "  --version                show the version and exit\n"
      "\n"
      "Exit status: 0 when the program ends or its window is closed, 1 when no window\n"
      "can be opened, the run-time error's number (2 to 5, 100 and up) when it stops\n"
      "with \"Runtime error N at PLACE\", 125 for a bad command line.\n";
  return usage;
}

int windowMain(int argc, const char* const* argv, const char* name, ProgramEntry entry,
               bool hidePointer) {
  const WindowCommand command = parseWindowCommand(argc, argv);
  switch (command.action) {
    case WindowCommand::Action::Help: return answerOnStdout(windowUsage(name), name);
    case WindowCommand::Action::Version: return answerOnStdout(versionLine(name), name);
    case WindowCommand::Action::Usage:
      std::fprintf(stderr, "%s: %s; try '%s --help'\n", name, command.fault.c_str(), name);
      return kUsageExit;
    case WindowCommand::Action::Run: break;
  }
  return runInWindow(name, entry, hidePointer, command.options);
}

}  // namespace pc
