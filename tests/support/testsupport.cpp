/*
 * Gives tests a temporary current directory, whole-file reads and writes, and a comparison of the
 * emulated display with a stored snapshot. The comparison packs the display and its colour table
 * into one 64768-byte vector and compares that with the golden's bytes; on a mismatch it builds a
 * message and two pictures from the same two vectors. The directory classes change the current
 * directory of the whole process, so nested ones must end in reverse order for each to restore the
 * right place. File and golden problems are mostly reported through ADD_FAILURE, which records the
 * failure and lets the test carry on.
 */
#include "tests/support/testsupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/backend.h"
#include "platform/hostfile.h"
#include "platform/vga.h"

namespace testsupport {

std::string sourceDir() { return WORM_SOURCE_DIR; }
std::string goldenDir() { return WORM_GOLDEN_DIR; }
// The path is joined by the compiler, so WORM_TEST_OUTPUT_DIR has to be a string literal, not an
// expression.
std::string goldenOutputDir() { return WORM_TEST_OUTPUT_DIR "/golden"; }

// previous_ is recorded before the change; if the directory cannot be entered, the constructor
// throws and the current directory stays as it was.
WorkingDirectory::WorkingDirectory(const std::filesystem::path& directory)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(directory);
}

WorkingDirectory::~WorkingDirectory() {
  // The error_code overload keeps a failed change from throwing out of a destructor, which would
  // end the test program.
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
}

ScratchDirectory::ScratchDirectory() {
  // mkdtemp replaces the six X's in place, so it needs this writable string, and afterwards
  // pattern holds the real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "wormtest-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("ScratchDirectory: mkdtemp failed: " +
                             std::string(std::strerror(errno)));
  path_ = pattern;
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ec;
  // Leaves the directory before deleting it, so that the process is not left with a removed
  // current directory.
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

namespace {

// Turns a name such as SAVE\A.DAT into SAVE/A.DAT. The name must be relative, since joining an
// absolute one to path_ would discard path_.
std::filesystem::path relativePath(const std::string& name) {
  std::string relative = name;
  for (char& c : relative)
    if (c == '\\') c = '/';
  return relative;
}

}  // namespace

void ScratchDirectory::write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
  const std::filesystem::path file = path_ / relativePath(relative);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "ScratchDirectory::write: cannot write " << file;
}

void ScratchDirectory::remove(const std::string& relative) const {
  // Removing a file that does not exist is not a failure here; the error code is dropped.
  std::error_code ec;
  std::filesystem::remove(path_ / relativePath(relative), ec);
}

void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "writeFile: cannot write " << name;
}

void writeFile(const std::string& name, const std::string& text) {
  // Goes through the byte overload, so the text is written exactly, with no newline translation
  // and no terminating zero.
  writeFile(name, std::vector<uint8_t>(text.begin(), text.end()));
}

// A stream that failed to open yields an end iterator at once, so a missing file and an empty one
// give the same result.
std::vector<uint8_t> readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool fileExists(const std::string& name) { return std::filesystem::exists(name); }

std::vector<uint8_t> rawSnapshot() {
  std::vector<uint8_t> raw(64000 + 768);
  std::memcpy(raw.data(), pc::backend::displayBytes(), 64000);
  // The DAC bytes are stored as the table holds them; widening to full brightness happens only in
  // rgbOf.
  std::memcpy(raw.data() + 64000, pc::backend::dacTable(), 768);
  return raw;
}

namespace {

std::string describeDifference(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got) {
  std::ostringstream out;
  // The loops below index all 64768 bytes, so a golden of another length, a truncated one for
  // instance, must be turned away here.
  if (want.size() != got.size()) {
    out << "the golden has " << want.size() << " bytes, a snapshot " << got.size();
    return out.str();
  }
  int pixels = 0, entries = 0;
  // -1 marks none found, because 0 is a valid pixel and a valid entry.
  int firstPixel = -1, firstEntry = -1;
  for (int i = 0; i < 64000; ++i)
    if (want[i] != got[i]) {
      if (firstPixel < 0) firstPixel = i;
      ++pixels;
    }
  // An entry is compared as a triple, so one whose red, green and blue all changed counts once.
  for (int i = 0; i < 256; ++i)
    if (std::memcmp(&want[64000 + 3 * i], &got[64000 + 3 * i], 3) != 0) {
      if (firstEntry < 0) firstEntry = i;
      ++entries;
    }
  out << pixels << " pixels and " << entries << " colour-table entries differ";
  // Pixel 16100 is reported as (100, 50): 16100 % 320 is 100 and 16100 / 320 is 50.
  if (firstPixel >= 0)
    out << "; first pixel (" << firstPixel % 320 << ", " << firstPixel / 320 << "): golden "
        << int(want[firstPixel]) << ", now " << int(got[firstPixel]);
  if (firstEntry >= 0)
    out << "; first entry " << firstEntry << ": golden (" << int(want[64000 + 3 * firstEntry])
        << ", " << int(want[64000 + 3 * firstEntry + 1]) << ", "
        << int(want[64000 + 3 * firstEntry + 2]) << "), now (" << int(got[64000 + 3 * firstEntry])
        << ", " << int(got[64000 + 3 * firstEntry + 1]) << ", "
        << int(got[64000 + 3 * firstEntry + 2]) << ")";
  return out.str();
}

// A 320 x 200 RGB picture as a PNG file; false when it cannot be written.
bool writeRgbPng(const std::string& path, const std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> png;
  std::string why;
  pc::hostfile::WriteFault fault;
  // The file is touched only once encoding has succeeded. The reasons in why and fault are
  // dropped; the caller learns only that it failed.
  return pc::hostfile::encodePng(rgb.data(), 320, 200, 3, png, why) &&
         pc::hostfile::replaceWhole(path, png, pc::hostfile::SpecialTarget::Refuse, fault);
}

// The picture of a raw snapshot (64000 pixels seen through its own 768 DAC bytes).
std::vector<uint8_t> rgbOf(const std::vector<uint8_t>& raw) {
  // Needs a full snapshot: index 255 reads up to byte 64000 + 3 * 255 + 2 = 64767, the last one.
  std::vector<uint8_t> rgb(64000 * 3);
  for (int i = 0; i < 64000; ++i)
    for (int c = 0; c < 3; ++c) rgb[3 * i + c] = pc::widenDacComponent(raw[64000 + 3 * raw[i] + c]);
  return rgb;
}

// The golden's picture at a third of its brightness, with every pixel whose index
// differs (or whose colour-table entry differs) in full red.
std::vector<uint8_t> differencePicture(const std::vector<uint8_t>& want,
                                       const std::vector<uint8_t>& got) {
  std::vector<uint8_t> rgb = rgbOf(want);
  for (int i = 0; i < 64000; ++i) {
    // A changed colour-table entry reddens every pixel that uses it, even where the indices agree;
    // a changed entry that no pixel uses leaves no red and shows only in the message's count.
    const bool differs = want[i] != got[i] ||
                         std::memcmp(&want[64000 + 3 * want[i]], &got[64000 + 3 * got[i]], 3) != 0;
    // Dimmed components reach at most 255 / 3 = 85, so full red cannot be mistaken for part of the
    // golden.
    for (int c = 0; c < 3; ++c)
      rgb[3 * i + c] = static_cast<uint8_t>(differs ? (c == 0 ? 255 : 0) : rgb[3 * i + c] / 3);
  }
  return rgb;
}

// Writes NAME-actual.png and NAME-diff.png into outputDir and says where they are.
std::string writeDifferencePictures(const std::string& name, const std::string& outputDir,
                                    const std::vector<uint8_t>& want,
                                    const std::vector<uint8_t>& got) {
  std::error_code ec;
  std::filesystem::create_directories(outputDir, ec);
  const std::string actual = outputDir + "/" + name + "-actual.png";
  const std::string diff = outputDir + "/" + name + "-diff.png";
  std::ostringstream out;
  if (writeRgbPng(actual, rgbOf(got)))
    out << "; the display now: " << actual;
  else
    out << "; cannot write " << actual;
  // The actual picture needs only got, but the difference picture indexes both snapshots alike, so
  // it is left out when the sizes differ.
  if (want.size() != got.size()) return out.str();
  if (writeRgbPng(diff, differencePicture(want, got)))
    out << "; the differing pixels in red: " << diff;
  else
    out << "; cannot write " << diff;
  return out.str();
}

}  // namespace

void expectMatchesGolden(const std::string& name) {
  expectMatchesGoldenAt(goldenDir() + "/" + name, goldenOutputDir());
}

void expectMatchesGoldenAt(const std::string& base, const std::string& outputDir) {
  // base carries no extension; .raw and .png are appended to it, and its last part names the
  // difference pictures.
  const std::string name = std::filesystem::path(base).filename().string();
  std::vector<uint8_t> got = rawSnapshot();
  const char* update = std::getenv("WORM_UPDATE_GOLDEN");
  // Only the exact value 1 rewrites the golden; any other value still compares.
  if (update && std::string(update) == "1") {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(base).parent_path(), ec);
    std::ofstream out(base + ".raw", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(got.data()), static_cast<std::streamsize>(got.size()));
    // Closing flushes the buffer, so a write error that appears only then is caught by the check
    // below.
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
    ADD_FAILURE() << "the display differs from the golden " << base
                  << ".raw: " << describeDifference(want, got)
                  << writeDifferencePictures(name, outputDir, want, got)
                  << " (WORM_UPDATE_GOLDEN=1 refreshes it when the change is meant)";
}

}  // namespace testsupport
