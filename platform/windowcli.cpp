// The command line of the window programs: options, usage, help and version.
#include "platform/windowcli.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/headless.h"
#include "platform/version.h"

namespace pc {
namespace {

// A window size as WIDTHxHEIGHT, each from 1 to 16384 pixels.
bool parseSize(std::string_view text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  auto number = [](std::string_view part, int& out) {
    if (part.empty()) return false;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    return ec == std::errc{} && end == part.data() + part.size() && out >= 1 && out <= 16384;
  };
  return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

}  // namespace

WindowCommand parseWindowCommand(int argc, const char* const* argv) {
  WindowCommand command;
  auto fail = [&](std::string fault) {
    command.action = WindowCommand::Action::Usage;
    command.fault = std::move(fault);
    return command;
  };
  bool sizeGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](const char*& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (arg == "--help" || arg == "-h") {
      command.action = WindowCommand::Action::Help;
      return command;
    } else if (arg == "--version") {
      command.action = WindowCommand::Action::Version;
      return command;
    } else if (arg == "--fullscreen") {
      command.options.fullScreen = true;
    } else if (arg == "--window") {
      if (!value(v)) return fail("--window needs WIDTHxHEIGHT");
      if (!parseSize(v, command.options.width, command.options.height))
        return fail(std::string("bad window size '") + v + "' (WIDTHxHEIGHT, 1 to 16384 each)");
      sizeGiven = true;
    } else if (arg == "--scaling") {
      if (!value(v)) return fail("--scaling needs sharp or nearest");
      if (std::strcmp(v, "sharp") == 0) {
        command.options.scaling = WindowOptions::Scaling::Sharp;
      } else if (std::strcmp(v, "nearest") == 0) {
        command.options.scaling = WindowOptions::Scaling::Nearest;
      } else {
        return fail(std::string("bad scaling '") + v + "' (sharp or nearest)");
      }
    } else if (arg == "--record") {
      if (!value(v) || *v == '\0') return fail("--record needs a file");
      command.options.recordPath = v;
    } else if (arg == "--snap-at-exit") {
      if (!value(v) || *v == '\0') return fail("--snap-at-exit needs a file");
      if (!headless::isSnapshotName(v))
        return fail(std::string("bad snapshot name '") + v + "' (FILE.png or FILE.raw)");
      command.options.snapAtExit = v;
    } else {
      return fail("unknown option '" + std::string(arg) + "'");
    }
  }
  if (sizeGiven && command.options.fullScreen)
    return fail("--fullscreen and --window exclude each other");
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
      "  --version                show the version and exit\n";
  return usage;
}

int windowMain(int argc, const char* const* argv, const char* name, ProgramEntry entry,
               bool hidePointer) {
  const WindowCommand command = parseWindowCommand(argc, argv);
  switch (command.action) {
    case WindowCommand::Action::Help: std::fputs(windowUsage(name).c_str(), stdout); return 0;
    case WindowCommand::Action::Version:
      std::printf("%s (%s) %s\n", name, kProjectName, kProjectVersion);
      return 0;
    case WindowCommand::Action::Usage:
      std::fprintf(stderr, "%s: %s; try '%s --help'\n", name, command.fault.c_str(), name);
      return kUsageExit;
    case WindowCommand::Action::Run: break;
  }
  return runInWindow(name, entry, hidePointer, command.options);
}

}  // namespace pc
