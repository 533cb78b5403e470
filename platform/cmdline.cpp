// Helpers of every command line and script reader: a word quoted in a fault.
#include "platform/cmdline.h"

#include <string>
#include <string_view>

namespace pc {

std::string quotedWord(std::string_view word, char quote) {
  constexpr size_t kLongest = 40;
  std::string out(1, quote);
  for (size_t i = 0; i < word.size() && i < kLongest; ++i) {
    const auto c = static_cast<unsigned char>(word[i]);
    out += c < 0x20 || c == 0x7F ? '?' : word[i];
  }
  out += quote;
  if (word.size() > kLongest) out += "... (" + std::to_string(word.size()) + " characters)";
  return out;
}

}  // namespace pc
