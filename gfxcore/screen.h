// The two pixel surfaces (display memory and the one off-screen buffer), the mode
// switches, whole-screen copy and fill, single-pixel access and the retrace wait.
// Coordinates are pixels, x 0..319 from the left, y 0..199 from the top.
#pragma once

#include <cstdint>

// A buffer is named by the address of its first byte. Both buffers have a
// 65536-byte backing store, so an offset y * 320 + x taken modulo 65536 never
// leaves its buffer; only the first 64000 bytes are the picture.
using BufferRef = uint8_t*;

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenBytes = 64000;
// The outermost columns and rows, both included: centring "across the screen"
// centres between kLeftColumn and kRightColumn.
inline constexpr int16_t kLeftColumn = 0;
inline constexpr int16_t kRightColumn = 319;
inline constexpr int16_t kTopRow = 0;
inline constexpr int16_t kBottomRow = 199;

// VGA display memory at A000h: what is written here is seen at once.
extern BufferRef const display;
// The off-screen buffer of 65536 bytes; nullptr until allocateBackBuffer and
// after freeBackBuffer or forgetBackBuffer.
extern BufferRef backBuffer;

// Mode 13h (320 x 200, 256 colours) and mode 3 (80 x 25 text); the display
// memory and the colour table are left as they are.
void setGraphicsMode();
void setTextMode();
// Takes a zeroed 65536-byte block from the heap as backBuffer and returns it; a
// heap that cannot give it ends the program with run-time error 203.
BufferRef allocateBackBuffer();
// Gives backBuffer's block back to the heap; nothing when none is allocated.
void freeBackBuffer();
// Drops backBuffer without freeing it: for a new run whose heap no longer holds
// the block (the run that allocated it ended without freeing it).
void forgetBackBuffer();

// The 64000 picture bytes of source into destination; nothing when both are one.
void copyScreen(BufferRef source, BufferRef destination);
// All 64000 picture bytes of destination set to colour.
void fillScreen(uint8_t colour, BufferRef destination);

// The offset of (x, y): y * 320 + x, wrapped at 65536 as the 16-bit address
// arithmetic of real mode does, so a point off the picture (x past 319, y past
// 199 or negative) lands elsewhere in the same 64 KiB block without clipping.
inline uint16_t pixelOffset(int16_t x, int16_t y) { return static_cast<uint16_t>(y * 320 + x); }
// One pixel written or read at pixelOffset(x, y).
inline void putPixel(int16_t x, int16_t y, uint8_t colour, BufferRef buffer) {
  buffer[pixelOffset(x, y)] = colour;
}
inline uint8_t getPixel(int16_t x, int16_t y, BufferRef buffer) {
  return buffer[pixelOffset(x, y)];
}

// Returns at the start of the next vertical retrace (port 3DAh, bit 3): if one
// is under way it waits for its end first, so the caller gets a whole retrace.
void waitRetrace();
