// Fuzz target: the level count file "mapedit.dat" as the editor reads it at
// start-up, in a copy of the data directory, until a key ends the level list.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzsupport.h"
#include "mapedit/editor.h"
#include "mapedit/editorscreen.h"
#include "platform/headless.h"
#include "play/levelfile.h"

namespace {

constexpr uint64_t kQuitMs = 4000;
constexpr uint64_t kMaxMs = 8000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto directory = fuzzsupport::dataCopy("editor");
  fuzzsupport::writeInput(directory / kLevelCountFile, data, size);

  pc::headless::Options options;
  options.directory = directory.string();
  options.maxMs = kMaxMs;
  pc::headless::ScriptEvent quit;
  quit.kind = pc::headless::ScriptEvent::Key;
  quit.timeMs = kQuitMs;
  fuzzsupport::require(pc::headless::keyWordOf("Esc", quit.keyWord), "Esc is a key");
  options.script = {quit};
  const pc::headless::Result result = pc::headless::run(runEditor, options);
  // An empty count file ends with 100; a count whose level file is missing, with 2
  // when the list shows that level's miniature.
  if (size == 0)
    fuzzsupport::require(result.exitCode == 100, "an empty count file is run-time error 100");
  else
    fuzzsupport::require(result.exitCode == 0 || result.exitCode == 2,
                         "the editor starts on any count and ends on a key");
  return 0;
}
