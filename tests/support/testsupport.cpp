#include "tests/support/testsupport.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/backend.h"

namespace testsupport {

std::string sourceDir() { return WORM_SOURCE_DIR; }
std::string goldenDir() { return WORM_GOLDEN_DIR; }

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wormtest-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("ScratchDirectory: mkdtemp failed: " + std::string(std::strerror(errno)));
  path_ = pattern;
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
  // Give back write permission a test may have taken away, so everything goes.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_directory(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "writeFile: cannot write " << name;
}

void writeFile(const std::string& name, const std::string& text) {
  writeFile(name, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool fileExists(const std::string& name) { return std::filesystem::exists(name); }

std::vector<uint8_t> rawSnapshot() {
  std::vector<uint8_t> raw(64000 + 768);
  std::memcpy(raw.data(), pc::backend::displayBytes(), 64000);
  std::memcpy(raw.data() + 64000, pc::backend::dacTable(), 768);
  return raw;
}

namespace {

std::string describeDifference(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got) {
  std::ostringstream out;
  if (want.size() != got.size()) {
    out << "the golden has " << want.size() << " bytes, a snapshot " << got.size();
    return out.str();
  }
  int pixels = 0, entries = 0;
  int firstPixel = -1, firstEntry = -1;
  for (int i = 0; i < 64000; ++i)
    if (want[i] != got[i]) {
      if (firstPixel < 0) firstPixel = i;
      ++pixels;
    }
  for (int i = 0; i < 256; ++i)
    if (std::memcmp(&want[64000 + 3 * i], &got[64000 + 3 * i], 3) != 0) {
      if (firstEntry < 0) firstEntry = i;
      ++entries;
    }
  out << pixels << " pixels and " << entries << " colour-table entries differ";
  if (firstPixel >= 0)
    out << "; first pixel (" << firstPixel % 320 << ", " << firstPixel / 320 << "): golden "
        << int(want[firstPixel]) << ", now " << int(got[firstPixel]);
  if (firstEntry >= 0)
    out << "; first entry " << firstEntry << ": golden (" << int(want[64000 + 3 * firstEntry]) << ", "
        << int(want[64000 + 3 * firstEntry + 1]) << ", " << int(want[64000 + 3 * firstEntry + 2])
        << "), now (" << int(got[64000 + 3 * firstEntry]) << ", " << int(got[64000 + 3 * firstEntry + 1])
        << ", " << int(got[64000 + 3 * firstEntry + 2]) << ")";
  return out.str();
}

}  // namespace

void expectMatchesGolden(const std::string& name) {
  std::string base = goldenDir() + "/" + name;
  std::vector<uint8_t> got = rawSnapshot();
  const char* update = std::getenv("WORM_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(base).parent_path(), ec);
    std::ofstream out(base + ".raw", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(got.data()), static_cast<std::streamsize>(got.size()));
    out.close();
    if (!out) ADD_FAILURE() << "cannot write the golden " << base << ".raw";
    if (!pc::headless::writePng(base + ".png")) ADD_FAILURE() << "cannot write " << base << ".png";
    return;
  }
  std::ifstream in(base + ".raw", std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "no golden snapshot " << base << ".raw; create it (and its .png) by running "
                  << "the test with WORM_UPDATE_GOLDEN=1 in the environment, look at the .png, "
                  << "and commit both";
    return;
  }
  std::vector<uint8_t> want{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (want != got)
    ADD_FAILURE() << "the display differs from the golden " << base << ".raw: "
                  << describeDifference(want, got)
                  << " (WORM_UPDATE_GOLDEN=1 refreshes it when the change is meant)";
}

}  // namespace testsupport
