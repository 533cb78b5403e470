// Fuzz target: a font file loaded into a strip as the screens load it, then every
// character drawn and measured with every text drawer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzzsupport.h"
#include "gfxcore/font.h"
#include "gfxcore/programframe.h"
#include "gfxcore/screen.h"
#include "mapedit/editorscreen.h"
#include "platform/headless.h"

namespace {

// Where the editor puts the strip: right of the tile sheet's rows.
constexpr int16_t kFontX = kEditorFontX;
constexpr int16_t kFontY = kEditorFontY;

// Every character code once, 1 .. 255: the longest text the drawers take.
std::string everyCharacter() {
  std::string text;
  for (int c = 1; c <= 255; ++c) text += static_cast<char>(c);
  return text;
}

void drawEverything(BufferRef strip, BufferRef target) {
  const std::string all = everyCharacter();
  const std::string words = "Zorvik & the worm( 100% 0123456789 !\"#$,.*";
  const TextLook looks[] = {{.spacing = 0, .scaleX = 1, .scaleY = 1, .colour = 15},
                            {.spacing = 4, .scaleX = 2, .scaleY = 2, .colour = 65},
                            {.spacing = -3, .scaleX = 3, .scaleY = 5, .colour = 255}};
  for (const std::string& text : {all, words}) {
    drawTextBold(text, kFontX, kFontY, 10, 20, 1, 30, strip, target);
    drawTextPlain(text, kFontX, kFontY, 300, 190, 2, 31, strip, target);
    measureTextBold(text, kFontX, kFontY, 1, strip);
    for (const TextLook& look : looks) {
      drawTextScaled(text, kFontX, kFontY, 5, 100, look, strip, target);
      measureTextScaled(text, kFontX, kFontY, look.spacing, look.scaleX, strip);
      drawTextCentred(text, kFontX, kFontY, kLeftColumn, kRightColumn, 60, look, strip, target);
      drawTextCentredGlow(text, kFontX, kFontY, 40, 280, 150, look, strip, target);
    }
    drawTextCentredPlain(text, kFontX, kFontY, kLeftColumn, kRightColumn, 180, 1, 12, strip,
                         target);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::InDirectory inScratch(fuzzsupport::scratchDir());
  const char* name = "temp.gly";
  fuzzsupport::writeInput(name, data, size);

  resetProgramState();
  pc::headless::Session session;
  std::vector<uint8_t> strip(65536, 0);
  const int loaded =
      pc::headless::exitCodeOf([&] { loadFont(name, kFontX, kFontY, strip.data()); });
  fuzzsupport::require(loaded == -1, "any font file loads (a partial record is left out)");
  // Glyph g's column j is the pixel (kFontX + g, kFontY + j): the record's byte j.
  // Glyphs past the picture's right edge land on the next rows, and from glyph 321
  // on they may cover the first ones, so only the first ones of a short font count.
  const size_t glyphs = size / 8 <= 320 ? std::min<size_t>(size / 8, kRightColumn - kFontX) : 0;
  for (size_t g = 1; g <= glyphs; ++g)
    for (int j = 0; j < 8; ++j)
      fuzzsupport::require(
          getPixel(static_cast<int16_t>(kFontX + g), static_cast<int16_t>(kFontY + j),
                   strip.data()) == data[(g - 1) * 8 + static_cast<size_t>(j)],
          "the strip holds the glyph records as loaded");

  const int drawn = pc::headless::exitCodeOf([&] { drawEverything(strip.data(), display); });
  fuzzsupport::require(drawn == -1, "drawing with any font ends");
  return 0;
}
