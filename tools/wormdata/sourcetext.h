// Shared helpers of the data tools: reading a source as lines, strict numbers,
// "FILE:LINE: fault" messages, and reading and writing whole files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wormdata {

// One line of a source file with its 1-based line number; the line break
// (and a carriage return before it) is removed. Only the last line of a file
// can lack its break, which is how a source cut short shows.
struct SourceLine {
  int number = 0;
  std::string text;
  bool broken = true;  // ended by a line break
};

// The longest source read, far above any real one; a longer file is refused
// rather than read into memory.
constexpr size_t kMaxSourceBytes = 16u << 20;

// Reads a text source, a regular file of at most kMaxSourceBytes. On failure
// returns false and sets error to "FILE: fault".
bool readSourceLines(const std::string& path, std::vector<SourceLine>& lines, std::string& error);

// The line to name for a fault found at the end of a source: its last line, or
// line 1 of an empty one.
int lastLineOf(const std::vector<SourceLine>& lines);

// Reads the first limit bytes of a regular file, or all of a shorter one; the
// formats define their sizes, and what lies beyond is not read. A directory, a
// pipe or a device is refused without being read. On failure returns false with
// error set to "FILE: fault", and notRegular tells whether the name stood for
// something other than a regular file.
bool readFileBytes(const std::string& path, size_t limit, std::vector<uint8_t>& bytes,
                   std::string& error, bool* notRegular = nullptr);

// Writes bytes to path as the host-file writer replaces a file (platform/hostfile.h):
// path holds the old file or the new one whole, through a link the link's target,
// with the old file's mode and group; a device or pipe in its place is written to.
// On any failure the temporary file is removed and error says "FILE: fault".
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error);

// Splits on spaces and tabs.
std::vector<std::string> splitWords(const std::string& text);

// A decimal number without sign or other characters, within lo..hi (0 <= lo), as
// pc::parseInt reads it.
bool parseNumber(const std::string& word, long lo, long hi, long& value);
// A real number written in decimals, such as 0.35, -90 or 16: an optional sign,
// digits and at most one point, at most 12 characters (no exponent, "nan" or "inf").
bool parseReal(const std::string& word, double& value);

// True for lines that carry nothing: empty, only blanks, or a comment ("#" first).
bool isBlankOrComment(const std::string& text);

// "FILE:LINE: fault"
std::string faultAt(const std::string& path, int line, const std::string& fault);

// The directory part of path ("" when it has none), and path resolved against
// the directory of another file unless it is absolute.
std::string directoryOf(const std::string& path);
std::string besideFile(const std::string& fromFile, const std::string& path);

}  // namespace wormdata
