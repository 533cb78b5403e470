// Small helpers of the data tests: a valid level source to start from, running
// the wormdata tool, and files in the scratch directory.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools/wormdata/levelsource.h"

namespace datatest {

// A walled arena with its start in the middle: header lines, "map", 38 rows.
inline std::vector<std::string> arenaSource() {
  std::vector<std::string> lines = {"# an arena",     "world 1",        "pointNumber 1",
                                    "pointNeeded 10", "pointAdd 4",     "wormLength 5",
                                    "start 25 19",    "flags timeLeft", "map"};
  for (int y = 1; y <= kGridHeight; ++y)
    lines.push_back(y == 1 || y == kGridHeight ? std::string(50, '#')
                                               : "#" + std::string(48, '.') + "#");
  return lines;
}

// The line number (1-based) of map row y in arenaSource.
inline int arenaMapLine(int y) { return 9 + y; }

inline std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

inline void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs wormdata with the arguments (already shell-safe words) in the current directory.
inline ToolRun runTool(const std::string& arguments) {
  const std::string command =
      std::string(WORMDATA_TOOL) + " " + arguments + " >tool.out 2>tool.err";
  const int status = std::system(command.c_str());
  ToolRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = readText("tool.out");
  run.err = readText("tool.err");
  return run;
}

}  // namespace datatest
