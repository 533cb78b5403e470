// Fuzz target: a palette file loaded into workPalette and into the colour table,
// then shown, faded and inverted as play and the screens do.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzsupport.h"
#include "gfxcore/palette.h"
#include "gfxcore/programframe.h"
#include "platform/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::InDirectory inScratch(fuzzsupport::scratchDir());
  const char* name = "zorpal.pal";
  fuzzsupport::writeInput(name, data, size);
  // A longer file counts as whole too; only its first workPalette.size() bytes are compared below.
  const bool whole = size >= workPalette.size();

  resetProgramState();
  pc::headless::Session session;
  const int loaded = pc::headless::exitCodeOf([&] { loadPalette(name); });
  fuzzsupport::require(whole ? loaded == -1 : loaded == 100,
                       "a whole palette loads, a short one is run-time error 100");
  // This holds for short files as well: the bytes read before the error must already be in
  // workPalette. The smaller size keeps the index inside both arrays.
  for (size_t i = 0; i < std::min(size, workPalette.size()); ++i)
    fuzzsupport::require(workPalette[i] == data[i], "workPalette holds the bytes read");
  if (!whole) return 0;

  const int toDac = pc::headless::exitCodeOf([&] { loadPaletteToDac(name); });
  fuzzsupport::require(toDac == -1, "a whole palette loads into the colour table");
  // The raw byte is masked, not clamped: 200 must come back as 8, and 255 as 63.
  for (size_t i = 0; i < workPalette.size(); ++i)
    fuzzsupport::require(pc::headless::dac()[i] == (data[i] & 63),
                         "the colour table keeps six bits of each component");

  // The sequence starts from the file's raw bytes, those above 63 included. readDacPalette has to
  // follow showWorkPalette and stay in the list, because the check after it expects workPalette to
  // hold what the DAC gave back.
  const int shown = pc::headless::exitCodeOf([] {
    blackOutPalette();
    fadeUpToPalette(0);
    invertPalette();
    fadeToPalette(0);
    showWorkPalette();
    readDacPalette();
    fadeToBlack(0);
  });
  fuzzsupport::require(shown == -1, "showing and fading a palette ends");
  for (size_t i = 0; i < workPalette.size(); ++i)
    fuzzsupport::require(workPalette[i] <= 63, "a palette read back from the DAC is six bits");
  return 0;
}
