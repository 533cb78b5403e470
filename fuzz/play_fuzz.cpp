// Fuzz target: a level file played through the test player with the shipped data
// files, for a few hundred ticks of steering round and round.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzsupport.h"
#include "gfxcore/programframe.h"
#include "platform/headless.h"
#include "play/levelfile.h"
#include "wormtest/testplayer.h"

namespace {

// The set-up takes about three seconds of play time, a tick about 96 ms.
constexpr uint64_t kPlayMs = 32000;

void playSetup() {
  frameDelayFactor = 1.2;
  seedRandom(pc::clockSeed());
}

void playBody() {
  uint8_t levelNumber = 1;
  runTestCampaign(levelNumber, 1);
}

int playProgram() { return runProgramFrame(playSetup, playBody); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto directory = fuzzsupport::dataCopy("play");
  fuzzsupport::writeInput(directory / levelFileName(1), data, size);

  pc::headless::Options options;
  options.directory = directory.string();
  options.maxMs = kPlayMs;
  options.script = fuzzsupport::steeringScript(2000, kPlayMs, 700);
  const pc::headless::Result result = pc::headless::run(playProgram, options);
  // A short level file ends with 100, a world without a picture with 2; any
  // other level plays until it is done or the time is up.
  if (size < static_cast<size_t>(kLevelFileBytes))
    fuzzsupport::require(result.exitCode == 100, "a short level is run-time error 100");
  else
    fuzzsupport::require(result.exitCode == 0 || result.exitCode == 124 || result.exitCode == 2,
                         "a whole level plays until it ends, or its world is missing");
  return 0;
}
