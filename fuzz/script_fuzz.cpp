// Fuzz target: wormrun's script parser. A script it takes has times in order and
// within the latest time; one it refuses names the line, in a message of bounded size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzzsupport.h"
#include "platform/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<pc::headless::ScriptEvent> events;
  std::string error;
  if (pc::headless::parseScript(text, events, error)) {
    uint64_t previous = 0;
    for (const auto& event : events) {
      fuzzsupport::require(event.timeMs >= previous, "event times never go back");
      fuzzsupport::require(event.timeMs <= pc::headless::kLatestEventMs,
                           "no event lies past the latest time");
      previous = event.timeMs;
    }
  } else {
    fuzzsupport::require(error.rfind("line ", 0) == 0, "a refusal names its line");
    // Long tokens are quoted cut short, so a refusal stays short whatever the line.
    fuzzsupport::require(error.size() < 400, "a refusal's message is short");
  }
  return 0;
}
