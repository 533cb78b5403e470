// What every command line (and script reader) of the project shares: the usage
// error's exit code and the quoting of a word in a fault.
#pragma once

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

}  // namespace pc
