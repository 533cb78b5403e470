// What the fuzz targets share: a scratch directory per process, copies of the
// shipped data and of the data sources in it, the input written as a file, and
// the check that turns a broken property into a crash the fuzzer keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless.h"

namespace fuzzsupport {

// A directory of this process's own under the system's temporary directory,
// removed with everything in it when the process exits normally.
const std::filesystem::path& scratchDir();

// A copy, made once per process, of the built data directory (the world pictures,
// palettes, font, frame picture, the editor's levels and mapedit.dat) at
// scratchDir()/NAME. Each target that changes files in it uses a name of its own.
std::filesystem::path dataCopy(const std::string& name);
// A copy, made once per process, of the data sources (levels/, worlds/, palettes/,
// font/, frame/, editor/) at scratchDir()/sources, so that a source's includes
// and bases resolve beside it.
std::filesystem::path sourceCopy();

// Writes the input as the whole file at path.
void writeInput(const std::filesystem::path& path, const uint8_t* data, size_t size);
std::vector<uint8_t> bytesOf(const uint8_t* data, size_t size);
// The input as text lines, as the data tools read a source: split at "\n", a
// "\r" before it removed.
std::vector<std::string> linesOf(const uint8_t* data, size_t size);

// Keys for a player who steers round and round: a cursor key every stepMs from
// fromMs up to toMs, after the extended code that lets the worm stop.
std::vector<pc::headless::ScriptEvent> steeringScript(uint64_t fromMs, uint64_t toMs,
                                                      uint64_t stepMs);

// Makes an existing directory the current one while it lives (the DOS file layer
// takes names relative to it).
class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& directory);
  ~InDirectory();
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

// A property of the code under test that must hold for every input: when it does
// not, says so on standard error and aborts, which the fuzzer reports as a crash.
void require(bool holds, const char* what);

}  // namespace fuzzsupport

// The entry every target defines; libFuzzer's driver or replay_main.cpp calls it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
