// The two pixel surfaces (display memory and the one off-screen buffer), the mode
// switches, whole-screen copy and fill, single-pixel access and the retrace wait.
#pragma once

#include <cstdint>

// A buffer is named by the address of its first byte. Both buffers have a
// 65536-byte backing store, so an offset y * 320 + x taken modulo 65536 never
// leaves its buffer; only the first 64000 bytes are the picture.
using BufferRef = uint8_t*;

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenBytes = 64000;

extern BufferRef const display;   // VGA display memory at A000h
extern BufferRef backBuffer;      // set by allocateBackBuffer

void setGraphicsMode();
void setTextMode();
BufferRef allocateBackBuffer();
void freeBackBuffer();

void copyScreen(BufferRef source, BufferRef destination);
void fillScreen(uint8_t colour, BufferRef destination);

// Offsets wrap at 65536 as the 16-bit address arithmetic of real mode does.
inline uint16_t pixelOffset(int16_t x, int16_t y) {
  return static_cast<uint16_t>(y * 320 + x);
}
inline void putPixel(int16_t x, int16_t y, uint8_t colour, BufferRef buffer) {
  buffer[pixelOffset(x, y)] = colour;
}
inline uint8_t getPixel(int16_t x, int16_t y, BufferRef buffer) {
  return buffer[pixelOffset(x, y)];
}

// Returns at the start of the next vertical retrace (port 3DAh, bit 3).
void waitRetrace();
