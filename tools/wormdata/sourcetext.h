// Shared helpers of the data tools: reading a source as lines, strict numbers,
// "FILE:LINE: fault" messages, and writing an output file whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wormdata {

// One line of a source file with its 1-based line number; the line break
// (and a carriage return before it) is removed.
struct SourceLine {
  int number = 0;
  std::string text;
};

// Reads a text source. On failure returns false and sets error to "FILE: fault".
bool readSourceLines(const std::string& path, std::vector<SourceLine>& lines, std::string& error);

// Reads a whole file as bytes. Returns false when it cannot be opened.
bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes);

// Writes bytes to path through a temporary file beside it that is renamed over
// path only once it is complete, so an earlier output stays whole on failure.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error);

// Splits on spaces and tabs.
std::vector<std::string> splitWords(const std::string& text);

// A decimal number without sign or other characters, within lo..hi.
bool parseNumber(const std::string& word, long lo, long hi, long& value);
// A real number such as 0.35 or 16.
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
