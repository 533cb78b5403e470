// The fuzz targets' scratch directory, data copies, input files and checks.
#include "fuzz/fuzzsupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "play/playstate.h"

namespace fuzzsupport {

namespace fs = std::filesystem;

namespace {

// Owns the scratch directory; its destructor runs at a normal exit.
struct Scratch {
  fs::path path;
  Scratch() {
    // mkdtemp overwrites the X's in place, so the template needs a writable string of its own, and
    // path takes it only once the directory exists.
    std::string pattern = (fs::temp_directory_path() / "wormfuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("wormfuzz: cannot make a scratch directory");
      std::abort();
    }
    path = pattern;
  }
  ~Scratch() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  // A copy would remove the same directory a second time, while the other object still names it.
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
};

// Copies the regular files of a tree; the data directory's programs (the only
// executable files in it) stay behind.
void copyTree(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::create_directories(to, error);
  for (auto it = fs::recursive_directory_iterator(from, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    // The path below from is kept below to, so from/a/b becomes to/a/b. The iterator gives a
    // directory before its contents, so the parent exists when a file is copied.
    const fs::path target = to / fs::relative(it->path(), from);
    if (it->is_directory()) {
      fs::create_directories(target, error);
    } else if (it->is_regular_file() &&
               (it->status().permissions() & fs::perms::owner_exec) == fs::perms::none) {
      fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, error);
    }
  }
  if (error) {
    std::fprintf(stderr, "wormfuzz: cannot copy %s: %s\n", from.c_str(), error.message().c_str());
    std::abort();
  }
}

}  // namespace

const fs::path& scratchDir() {
  // Made at the first call and kept for the process. abort runs no destructors, so after a broken
  // property the directory stays, with the input in it.
  static Scratch scratch;
  return scratch.path;
}

fs::path dataCopy(const std::string& name) {
  const fs::path copy = scratchDir() / name;
  // The scratch directory starts empty, so an existing copy was made by this process. It is not
  // refreshed: what one input changes in it, the next input finds.
  if (!fs::exists(copy)) copyTree(WORM_FUZZ_DATA_DIR, copy);
  return copy;
}

fs::path sourceCopy() {
  const fs::path copy = scratchDir() / "sources";
  if (!fs::exists(copy)) copyTree(WORM_FUZZ_SOURCE_DIR, copy);
  return copy;
}

void writeInput(const fs::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // An empty input needs no write and leaves data untouched; opening with trunc has already made
  // the file empty.
  if (size > 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closed before the check, because buffered bytes may fail only when they are flushed.
  out.close();
  require(static_cast<bool>(out), "the input could not be written to the scratch directory");
}

std::vector<uint8_t> bytesOf(const uint8_t* data, size_t size) {
  return size == 0 ? std::vector<uint8_t>() : std::vector<uint8_t>(data, data + size);
}

std::vector<std::string> linesOf(const uint8_t* data, size_t size) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(data[i]);
    }
  }
  // Only an unfinished last line is left here: "a\r\nb" gives "a" and "b", while "a\n" gives just
  // "a", with no empty line after it.
  if (!line.empty()) {
    if (line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<pc::headless::ScriptEvent> steeringScript(uint64_t fromMs, uint64_t toMs,
                                                      uint64_t stepMs) {
  // An extended key is the character 0 with the code as its scan code.
  const auto extended = [](uint8_t code) { return static_cast<uint16_t>(code << 8); };
  // Each key is at right angles to the one before, also where the list wraps from left to up, so
  // no key asks for a reversal.
  const uint8_t turns[] = {kScanUp, kScanLeft, kScanDown, kScanRight, kScanDown, kScanLeft};
  std::vector<pc::headless::ScriptEvent> events;
  pc::headless::ScriptEvent key;
  key.kind = pc::headless::ScriptEvent::Key;
  key.timeMs = fromMs;
  key.keyWord = extended(kKeyGrantStop);
  events.push_back(key);
  size_t turn = 0;
  // stepMs must be above 0, or t never advances. From 2000 to 8000 in steps of 500 this gives 12
  // turns, 2500 to 8000, twice through the list.
  for (uint64_t t = fromMs + stepMs; t <= toMs; t += stepMs) {
    key.timeMs = t;
    key.keyWord = extended(turns[turn++ % std::size(turns)]);
    events.push_back(key);
  }
  return events;
}

// The old directory is saved before the change; if the change throws, no destructor runs and none
// is needed.
InDirectory::InDirectory(const fs::path& directory) : previous_(fs::current_path()) {
  fs::current_path(directory);
}

InDirectory::~InDirectory() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "wormfuzz: property broken: %s\n", what);
  std::abort();
}

}  // namespace fuzzsupport
