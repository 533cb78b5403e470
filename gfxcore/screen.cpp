// The display memory, the off-screen buffer, the mode switches, whole-screen copy and
// fill, and the wait for the vertical retrace.
#include "gfxcore/screen.h"

#include <cstring>

#include "platform/pc.h"

// The display memory block is static in the platform layer and valid for the whole run.
BufferRef const display = pc::videoMemory();
BufferRef backBuffer = nullptr;

namespace {

// The picture needs 64000 bytes; the block is a full 64 KiB so that offsets taken
// modulo 65536 by the pixel operations stay inside it, as they do on the display.
constexpr uint32_t kBackBlockBytes = 65536;

uint8_t* backBlock = nullptr;

}  // namespace

void setGraphicsMode() { pc::biosSetMode(pc::kModeGraphics); }

void setTextMode() { pc::biosSetMode(pc::kModeText); }

BufferRef allocateBackBuffer() {
  backBlock = pc::heapAllocate(kBackBlockBytes);
  backBuffer = backBlock;
  return backBuffer;
}

void freeBackBuffer() {
  if (backBlock != nullptr) pc::heapFree(backBlock);
  backBlock = nullptr;
  backBuffer = nullptr;
}

void forgetBackBuffer() {
  backBlock = nullptr;
  backBuffer = nullptr;
}

void copyScreen(BufferRef source, BufferRef destination) {
  if (source == destination) return;
  std::memmove(destination, source, kScreenBytes);
}

void fillScreen(uint8_t colour, BufferRef destination) {
  std::memset(destination, colour, kScreenBytes);
}

void waitRetrace() {
  while ((pc::inPort(pc::kPortInputStatus1) & pc::kRetraceBit) != 0) {
  }
  while ((pc::inPort(pc::kPortInputStatus1) & pc::kRetraceBit) == 0) {
  }
}
