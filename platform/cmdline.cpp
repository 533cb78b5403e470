// Helpers of every command line and script reader: a number read, a word quoted in a fault.
#include "platform/cmdline.h"

#include <string>
#include <string_view>

namespace pc {

std::optional<uint64_t> parseInt(std::string_view text, uint64_t min, uint64_t max) {
  constexpr size_t kMostDigits = 20;
  if (text.empty() || text.size() > kMostDigits) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, as 20 digits can still exceed 64 bits: after 1844674407370955161
    // a final 5 fits exactly, while a 6 is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

std::string quotedWord(std::string_view word, char quote) {
  constexpr size_t kLongest = 40;
  std::string out(1, quote);
  for (size_t i = 0; i < word.size() && i < kLongest; ++i) {
    // Where char is signed, bytes from 0x80 up would be negative and pass as control characters;
    // unsigned, they are kept.
    const auto c = static_cast<unsigned char>(word[i]);
    out += c < 0x20 || c == 0x7F ? '?' : word[i];
  }
  out += quote;
  // A 41-character word shows 40, the closing quote, then "... (41 characters)".
  if (word.size() > kLongest) out += "... (" + std::to_string(word.size()) + " characters)";
  return out;
}

}  // namespace pc
