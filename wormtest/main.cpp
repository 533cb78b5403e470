// Starts wormtest in a window on this machine. Its own option, --level N, starts
// the menu at level N of the levels 1 to the count in "mapedit.dat".
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc.h"
#include "platform/windowcli.h"
#include "play/levelfile.h"
#include "wormtest/testplayer.h"

namespace {

// The level count as the program will read it at its start, or -1 when the file
// cannot be read; the program then stops with its run-time error report itself.
int countInDirectory() {
  std::ifstream file(pc::hostPathOf(kLevelCountFile), std::ios::binary);
  char count = 0;
  if (!file.get(count)) return -1;
  return static_cast<unsigned char>(count);
}

std::string takeLevel(std::string_view value) {
  const int count = countInDirectory();
  const int last = count < 0 ? 255 : count;
  const std::optional<uint64_t> level = pc::parseInt(value, 1, static_cast<uint64_t>(last));
  if (!level) {
    const std::string range = last == 0 ? "mapedit.dat counts no level"
                                        : "1 to " + std::to_string(last) +
                                              (count < 0 ? "" : ", the count in mapedit.dat");
    return "bad level " + pc::quotedWord(value) + " (" + range + ")";
  }
  startLevel = static_cast<uint8_t>(*level);
  return "";
}

const pc::ProgramOption kLevelOption{
    "--level", "N", "start at level N (1 to the count in mapedit.dat)\n", takeLevel};

}  // namespace

int main(int argc, char** argv) {
  return pc::windowMain(argc, argv, "wormtest", wormtestProgram, false, &kLevelOption);
}
