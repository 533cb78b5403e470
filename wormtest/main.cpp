// Starts wormtest in a window on this machine. Its own option, --level N, starts
// the menu at level N of the levels 1 to the count in "mapedit.dat".
#include <charconv>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/pc.h"
#include "platform/windowcli.h"
#include "wormtest/testplayer.h"

namespace {

// The level count as the program will read it at its start, or -1 when the file
// cannot be read; the program then stops with its run-time error report itself.
int countInDirectory() {
  std::ifstream file(pc::hostPathOf("mapedit.dat"), std::ios::binary);
  char count = 0;
  if (!file.get(count)) return -1;
  return static_cast<unsigned char>(count);
}

std::string takeLevel(std::string_view value) {
  int level = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), level);
  const bool number = !value.empty() && ec == std::errc{} && end == value.data() + value.size();
  const int count = countInDirectory();
  const int last = count < 0 ? 255 : count;
  if (!number || level < 1 || level > last) {
    const std::string range = last == 0 ? "mapedit.dat counts no level"
                                        : "1 to " + std::to_string(last) +
                                              (count < 0 ? "" : ", the count in mapedit.dat");
    return "bad level " + pc::quotedWord(value) + " (" + range + ")";
  }
  startLevel = static_cast<uint8_t>(level);
  return "";
}

const pc::ProgramOption kLevelOption{
    "--level", "N", "start at level N (1 to the count in mapedit.dat)\n", takeLevel};

}  // namespace

int main(int argc, char** argv) {
  return pc::windowMain(argc, argv, "wormtest", wormtestProgram, false, &kLevelOption);
}
