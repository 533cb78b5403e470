// The run-time error report that ends a program with the error's number.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

// Writes "Runtime error N at PLACE" to standard error and ends the program at once
// with N as its exit code, restoring nothing. Numbers as the DOS run-time library
// used them: 2 file not found, 3 path not found, 4 too many open files, 5 access
// denied, 100 read past the end, 101 disk write error, 103 file not open, 203 heap overflow.
[[noreturn]] void runtimeError(uint16_t code, const std::string& place);

}  // namespace pc
