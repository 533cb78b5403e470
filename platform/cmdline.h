// What every command line (and script reader) of the project shares: the usage
// error's exit code, the reading of a number and the quoting of a word in a fault.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The exit code of a bad command line, for every program and tool of the project:
// 0 is success, 1 a failure of the host, 2 to 5 and 100 upwards run-time errors, 124
// a headless run out of time, so a usage error takes a number none of them uses.
inline constexpr int kUsageExit = 125;

// A word of a command line or script as a fault quotes it, between two quote
// characters: cut short after 40 characters (the full length said), and a control
// character, a newline above all, shown as '?', so the message stays one line.
std::string quotedWord(std::string_view word, char quote = '\'');

// A number written in decimal digits alone (no sign, space or point), from min to
// max; nothing for any other text, a number out of range or one past 64 bits. At
// most 20 digits, the width of the largest 64-bit number, leading zeros included.
// Every command line, script and data source of the project reads its numbers so.
std::optional<uint64_t> parseInt(std::string_view text, uint64_t min, uint64_t max);

}  // namespace pc
