// Shared helpers of the data tools: lines, numbers, messages and whole-file writes.
#include "tools/wormdata/sourcetext.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace wormdata {

bool readSourceLines(const std::string& path, std::vector<SourceLine>& lines, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the source";
    return false;
  }
  lines.clear();
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    lines.push_back({number, text});
  }
  return true;
}

bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error) {
  const std::string temp = path + ".part" + std::to_string(static_cast<long>(getpid()));
  std::FILE* out = std::fopen(temp.c_str(), "wb");
  if (out == nullptr) {
    error = path + ": cannot create the output (" + std::strerror(errno) + ")";
    return false;
  }
  const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), out);
  const bool closed = std::fclose(out) == 0;
  if (written != bytes.size() || !closed) {
    std::remove(temp.c_str());
    error = path + ": cannot write the output";
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    error = path + ": cannot replace the output (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

std::vector<std::string> splitWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

bool parseNumber(const std::string& word, long lo, long hi, long& value) {
  if (word.empty() || word.size() > 9) return false;
  long v = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return false;
  value = v;
  return true;
}

bool parseReal(const std::string& word, double& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(word.c_str(), &end);
  if (errno != 0 || end == nullptr || *end != '\0') return false;
  value = v;
  return true;
}

bool isBlankOrComment(const std::string& text) {
  for (char c : text) {
    if (c == ' ' || c == '\t') continue;
    return c == '#';
  }
  return true;
}

std::string faultAt(const std::string& path, int line, const std::string& fault) {
  return path + ":" + std::to_string(line) + ": " + fault;
}

std::string directoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string besideFile(const std::string& fromFile, const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return directoryOf(fromFile) + path;
}

}  // namespace wormdata
