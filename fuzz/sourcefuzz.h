// The shape of the fuzz targets of the data compiler's file sources: the input is
// written as a source beside the shipped ones (so its includes, bases and fonts
// resolve to them) and compiled; a refusal must say why, an output must have its
// format's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzzsupport.h"

namespace fuzzsupport {

using SourceCompiler = bool (*)(const std::string& path, std::vector<uint8_t>& output,
                                std::string& error);

// Compiles the input as SUBDIR/fuzz.txt of the source copy. Returns whether the
// compiler took it, with its output.
inline bool compileSource(const char* subdir, const uint8_t* data, size_t size,
                          SourceCompiler compile, std::vector<uint8_t>& output) {
  const std::string path = (sourceCopy() / subdir / "fuzz.txt").string();
  writeInput(path, data, size);
  std::string error;
  output.clear();
  const bool taken = compile(path, output, error);
  require(taken || !error.empty(), "a refused source says why");
  return taken;
}

}  // namespace fuzzsupport
