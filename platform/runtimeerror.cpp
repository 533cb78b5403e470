// The run-time error report: the message on standard error, and the program's end.
#include "platform/runtimeerror.h"

#include <cstdio>
#include <string>

#include "platform/programend.h"

namespace pc {

void runtimeError(uint16_t code, const std::string& place) {
  std::string message = "Runtime error " + std::to_string(code) + " at " + place;
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  throw ProgramEnd(code, message);
}

}  // namespace pc
