// Fuzz target: wormrun's script parser. A script it takes has times in order and
// within the latest time, and each of its events written back as a line reads as
// the same event; one it refuses names the line, in a message of bounded size.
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
      std::vector<pc::headless::ScriptEvent> again;
      std::string why;
      fuzzsupport::require(
          pc::headless::parseScript(pc::headless::scriptLineOf(event) + "\n", again, why) &&
              again.size() == 1 && again[0].kind == event.kind && again[0].timeMs == event.timeMs &&
              again[0].keyWord == event.keyWord && again[0].mouseX == event.mouseX &&
              again[0].mouseY == event.mouseY && again[0].mouseButtons == event.mouseButtons &&
              again[0].file == event.file,
          "an event's line reads back as the same event");
    }
  } else {
    fuzzsupport::require(error.rfind("line ", 0) == 0, "a refusal names its line");
    // Long tokens are quoted cut short, so a refusal stays short whatever the line.
    fuzzsupport::require(error.size() < 400, "a refusal's message is short");
  }
  return 0;
}
