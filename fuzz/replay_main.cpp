// Replays inputs through a fuzz target without libFuzzer: each argument is a
// file, or a directory whose files are run in name order. The compilers without
// libFuzzer (the release and sanitizer builds) run the corpora with it as tests.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzzsupport.h"

namespace fs = std::filesystem;

namespace {

bool replayFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
    return false;
  }
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  std::fprintf(stderr, "replay: %s (%zu bytes)\n", path.c_str(), bytes.size());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE|DIRECTORY...\n", argv[0]);
    return 2;
  }
  const fs::path start = fs::current_path();
  int replayed = 0;
  for (int a = 1; a < argc; ++a) {
    const fs::path given = fs::absolute(argv[a]);
    std::vector<fs::path> files;
    if (fs::is_directory(given)) {
      for (const auto& entry : fs::directory_iterator(given))
        if (entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
    } else {
      files.push_back(given);
    }
    for (const auto& file : files) {
      if (!replayFile(file)) return 1;
      ++replayed;
      // A target must leave the current directory as it found it.
      if (fs::current_path() != start) {
        std::fprintf(stderr, "replay: %s changed the current directory\n", file.c_str());
        return 1;
      }
    }
  }
  if (replayed == 0) {
    std::fprintf(stderr, "replay: no inputs\n");
    return 1;
  }
  std::fprintf(stderr, "replay: %d inputs, no fault\n", replayed);
  return 0;
}
