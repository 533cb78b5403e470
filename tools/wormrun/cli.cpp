#include "tools/wormrun/cli.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/cmdline.h"
#include "platform/hostfile.h"
#include "platform/version.h"

namespace wormrun {

namespace {

bool parseUnsigned(const std::string& text, uint64_t max, uint64_t& value) {
  const std::optional<uint64_t> v = pc::parseInt(text, 0, max);
  if (v) value = *v;
  return v.has_value();
}

std::string usage(const std::vector<Program>& programs) {
  std::string names;
  for (const Program& p : programs) names += (names.empty() ? "" : "|") + p.name;
  return "usage: wormrun " + (names.empty() ? std::string("PROGRAM") : names) +
         " [--dir DIR] [--script FILE] [--seed N] [--max-ms MS] [--snap-at-exit FILE.png|FILE.raw]";
}

std::string help(const std::vector<Program>& programs) {
  std::string names;
  for (const Program& p : programs) names += (names.empty() ? "" : "|") + p.name;
  return "Usage: wormrun " + (names.empty() ? std::string("PROGRAM") : names) +
         " [OPTION]...\n"
         "Runs the program on the headless backend: a virtual clock, no window, the keys\n"
         "and the mouse from a script. The last line printed is \"wormrun: exit N at T ms\".\n"
         "\n"
         "  --dir DIR             the program's current directory (default: this one)\n"
         "  --script FILE         one event a line: TIME key NAME, TIME mouse X Y BUTTONS,\n"
         "                        TIME snap FILE.png|FILE.raw; TIME in virtual ms, or +MS\n"
         "                        after the line before; # starts a comment\n"
         "  --seed N              the random seed, 0 to 4294967295 (default 1)\n"
         "  --max-ms MS           stop the run at MS virtual ms (default 600000, at most\n"
         "                        86400000: 24 hours)\n"
         "  --snap-at-exit FILE   write the last picture to FILE (.png or .raw)\n"
         "  --help                show this help and exit\n"
         "  --version             show the version and exit\n"
         "\n"
         "Exit status: the program's own (0, or its run-time error's number: 2 to 5,\n"
         "100 and up), 124 when the script or the time ran out, 125 for a bad command\n"
         "line, script or directory, or a snapshot not written.\n";
}

// --help and --version stand where an option or the program's name would; they
// are answered before anything else is looked at, --help first.
enum class Asked { Nothing, Help, Version };

Asked answerAsked(int argc, const char* const* argv) {
  Asked asked = Asked::Nothing;
  for (int i = 1; i < argc; i += (i == 1 ? 1 : 2)) {
    const std::string word = argv[i];
    if (word == "--help" || word == "-h") return Asked::Help;
    if (word == "--version") asked = Asked::Version;
  }
  return asked;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "wormrun: %s\n", message.c_str());
  std::printf("wormrun: exit %d at 0 ms\n", kUsageExit);
  std::fflush(stdout);
  return kUsageExit;
}

// A name or value from the command line as a message quotes it, cut short when long.
std::string quoted(const std::string& token) {
  constexpr size_t kLongest = 40;
  std::string out(1, '"');
  out.append(token, 0, kLongest);
  out += '"';
  if (token.size() > kLongest) out += "... (" + std::to_string(token.size()) + " characters)";
  return out;
}

// No script is near this long; a longer one is taken for a file that never ends.
constexpr size_t kLongestScript = 16u << 20;

// The whole script; false, with why set, when it cannot be read. Only a regular
// file is read, and at most kLongestScript bytes of it: a pipe, a device or an
// endless file is refused rather than waited for or read until memory runs out.
bool readScriptFile(const std::string& path, std::string& text, std::string& why) {
  pc::hostfile::OpenFault fault;
  const int fd = pc::hostfile::openRegular(path, fault);
  if (fd < 0) {
    why = fault.notRegular ? "not a regular file" : std::strerror(fault.err);
    return false;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    if (text.size() + static_cast<size_t>(n) > kLongestScript) {
      ::close(fd);
      why = "longer than " + std::to_string(kLongestScript) + " bytes";
      return false;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace

std::string formatMs(double ms) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", ms);
  std::string s = buffer;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

int main(int argc, const char* const* argv, const std::vector<Program>& programs) {
  switch (answerAsked(argc, argv)) {
    case Asked::Help: return pc::answerOnStdout(help(programs), "wormrun");
    case Asked::Version: return pc::answerOnStdout(pc::versionLine("wormrun"), "wormrun");
    case Asked::Nothing: break;
  }
  if (argc < 2) return fail(usage(programs));
  std::string name = argv[1];
  const Program* program = nullptr;
  for (const Program& p : programs)
    if (p.name == name) program = &p;
  if (!program) return fail("unknown program " + quoted(name) + "; " + usage(programs));

  pc::headless::Options options;
  std::string scriptFile;
  bool seedGiven = false, maxMsGiven = false;
  for (int i = 2; i < argc; ++i) {
    std::string option = argv[i];
    if (i + 1 >= argc) return fail(quoted(option) + " needs a value; " + usage(programs));
    std::string value = argv[++i];
    uint64_t number = 0;
    if (option == "--dir") {
      options.directory = value;
    } else if (option == "--script") {
      scriptFile = value;
    } else if (option == "--seed") {
      if (!parseUnsigned(value, 0xFFFFFFFFu, number))
        return fail("--seed wants a number 0..4294967295");
      options.seed = static_cast<uint32_t>(number);
      seedGiven = true;
    } else if (option == "--max-ms") {
      if (!parseUnsigned(value, pc::headless::kLatestEventMs, number))
        return fail("--max-ms wants a number of ms up to " +
                    std::to_string(pc::headless::kLatestEventMs));
      options.maxMs = number;
      maxMsGiven = true;
    } else if (option == "--snap-at-exit") {
      if (!pc::headless::isSnapshotName(value))
        return fail("--snap-at-exit wants a .png or .raw file name");
      options.snapAtExit = value;
    } else {
      return fail("unknown option " + quoted(option) + "; " + usage(programs));
    }
  }
  if (!scriptFile.empty()) {
    std::string text, why;
    if (!readScriptFile(scriptFile, text, why))
      return fail("cannot read the script " + scriptFile + ": " + why);
    std::string error;
    pc::headless::Script script;
    if (!pc::headless::parseScript(text, script, error)) return fail(scriptFile + ": " + error);
    options.script = std::move(script.events);
    // The seed a recorded run names, unless the command line names one.
    if (script.hasSeed && !seedGiven) options.seed = script.seed;
    // The default limit is counted from the script's last event, so that a
    // recorded run of any length replays to its end.
    if (!maxMsGiven && !options.script.empty()) {
      const uint64_t last = options.script.back().timeMs;
      options.maxMs = last + options.maxMs;
    }
  }
  std::fflush(stdout);
  pc::headless::Result result = pc::headless::run(program->entry, options);
  // A snapshot that was asked for and not written fails the run, unless the
  // program's own run-time error already says why it ended.
  if (result.failedSnapshots > 0 && (result.exitCode == 0 || result.exitCode == 124)) {
    std::fprintf(stderr, "wormrun: %u snapshot(s) not written\n", result.failedSnapshots);
    result.exitCode = kUsageExit;
  }
  std::fflush(stderr);
  std::printf("wormrun: exit %d at %s ms\n", result.exitCode, formatMs(result.endMs).c_str());
  std::fflush(stdout);
  return result.exitCode;
}

}  // namespace wormrun
