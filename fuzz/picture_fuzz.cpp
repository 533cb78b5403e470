// Fuzz target: a picture file as the frame picture and as the world picture of a
// shipped level, loaded and played through the test player for a few dozen ticks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzsupport.h"
#include "gfxcore/picture.h"
#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "platform/headless.h"
#include "play/levelfile.h"
#include "tools/wormdata/canvas.h"
#include "wormtest/testplayer.h"

namespace {

constexpr uint64_t kPlayMs = 8000;
// The world of the editor's first level, whose picture the input stands in for.
std::string worldFile;
const uint8_t* inputBytes = nullptr;
bool loadedAsRead = false;

void pictureSetup() {
  frameDelayFactor = 1.2;
  seedRandom(pc::clockSeed());
}

void pictureBody() {
  loadPicture(worldFile, backBuffer);
  loadedAsRead = std::equal(backBuffer, backBuffer + kScreenBytes, inputBytes);
  uint8_t levelNumber = 1;
  runTestCampaign(levelNumber, 1);
}

int pictureProgram() { return runProgramFrame(pictureSetup, pictureBody); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto directory = fuzzsupport::dataCopy("picture");
  if (worldFile.empty()) {
    const fuzzsupport::InDirectory inData(directory);
    pc::headless::Session session;
    LevelHeader header;
    CellGrid grid;
    readLevelFile(levelFileName(1), header, grid);
    worldFile = "zor1." + std::to_string(header.world);
  }
  fuzzsupport::writeInput(directory / worldFile, data, size);
  fuzzsupport::writeInput(directory / "temp.tmp", data, size);

  inputBytes = data;
  loadedAsRead = false;
  pc::headless::Options options;
  options.directory = directory.string();
  options.maxMs = kPlayMs;
  options.script = fuzzsupport::steeringScript(2000, kPlayMs, 500);
  const pc::headless::Result result = pc::headless::run(pictureProgram, options);
  if (size < wormdata::kPictureFileBytes) {
    fuzzsupport::require(result.exitCode == 100, "a short picture is run-time error 100");
  } else {
    fuzzsupport::require(loadedAsRead, "the buffer holds the picture's 64000 pixels");
    fuzzsupport::require(result.exitCode == 0 || result.exitCode == 124,
                         "a level plays on any world picture until it ends");
  }
  return 0;
}
