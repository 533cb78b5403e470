#include "tools/wormrun/cli.h"

#include <cstdio>

namespace wormrun {

namespace {

bool parseUnsigned(const std::string& text, uint64_t max, uint64_t& value) {
  if (text.empty() || text.size() > 20) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    uint64_t digit = static_cast<uint64_t>(c - '0');
    if (v > (max - digit) / 10) return false;
    v = v * 10 + digit;
  }
  value = v;
  return true;
}

std::string usage(const std::vector<Program>& programs) {
  std::string names;
  for (const Program& p : programs) names += (names.empty() ? "" : "|") + p.name;
  return "usage: wormrun " + (names.empty() ? std::string("PROGRAM") : names) +
         " [--dir DIR] [--script FILE] [--seed N] [--max-ms MS] [--snap-at-exit FILE.png|FILE.raw]";
}

int fail(const std::string& message) {
  std::fprintf(stderr, "wormrun: %s\n", message.c_str());
  std::printf("wormrun: exit %d at 0 ms\n", kUsageExit);
  std::fflush(stdout);
  return kUsageExit;
}

bool endsWithIgnoreCase(const std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    char a = s[s.size() - suffix.size() + i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != suffix[i]) return false;
  }
  return true;
}

// The whole file; false when it cannot be opened or read (a directory, say).
bool readWholeFile(const std::string& path, std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  const bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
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
  if (argc < 2) return fail(usage(programs));
  std::string name = argv[1];
  const Program* program = nullptr;
  for (const Program& p : programs)
    if (p.name == name) program = &p;
  if (!program) return fail("unknown program \"" + name + "\"; " + usage(programs));

  pc::headless::Options options;
  std::string scriptFile;
  for (int i = 2; i < argc; ++i) {
    std::string option = argv[i];
    if (i + 1 >= argc) return fail(option + " needs a value; " + usage(programs));
    std::string value = argv[++i];
    uint64_t number = 0;
    if (option == "--dir") {
      options.directory = value;
    } else if (option == "--script") {
      scriptFile = value;
    } else if (option == "--seed") {
      if (!parseUnsigned(value, 0xFFFFFFFFu, number)) return fail("--seed wants a number 0..4294967295");
      options.seed = static_cast<uint32_t>(number);
    } else if (option == "--max-ms") {
      if (!parseUnsigned(value, uint64_t{1} << 50, number)) return fail("--max-ms wants a number of ms");
      options.maxMs = number;
    } else if (option == "--snap-at-exit") {
      if (!endsWithIgnoreCase(value, ".png") && !endsWithIgnoreCase(value, ".raw"))
        return fail("--snap-at-exit wants a .png or .raw file name");
      options.snapAtExit = value;
    } else {
      return fail("unknown option \"" + option + "\"; " + usage(programs));
    }
  }
  if (!scriptFile.empty()) {
    std::string text;
    if (!readWholeFile(scriptFile, text)) return fail("cannot read the script " + scriptFile);
    std::string error;
    if (!pc::headless::parseScript(text, options.script, error)) return fail(scriptFile + ": " + error);
  }
  std::fflush(stdout);
  pc::headless::Result result = pc::headless::run(program->entry, options);
  std::fflush(stderr);
  std::printf("wormrun: exit %d at %s ms\n", result.exitCode, formatMs(result.endMs).c_str());
  std::fflush(stdout);
  return result.exitCode;
}

}  // namespace wormrun
