// The bitmap font file, loaded as a strip of pixels into a buffer, and every way of
// drawing, measuring and centring text with it.
#pragma once

#include <cstdint>
#include <string>

#include "gfxcore/screen.h"

void loadFont(const std::string& path, int16_t fontX, int16_t fontY, BufferRef fontBuffer);
uint8_t glyphIndex(uint8_t ch);
uint8_t glyphWidth(uint8_t ch, int16_t fontX, int16_t fontY, BufferRef fontBuffer);
void plotBoldPixel(int16_t x, int16_t y, uint8_t colour, BufferRef target);
void plotBlock(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t colour, BufferRef target);
int16_t drawTextBold(const std::string& text, int16_t fontX, int16_t fontY, int16_t x, int16_t y,
                     int16_t spacing, uint8_t colour, BufferRef fontBuffer, BufferRef target);
int16_t drawTextScaled(const std::string& text, int16_t fontX, int16_t fontY, int16_t x, int16_t y,
                       int16_t spacing, int16_t scaleX, int16_t scaleY, uint8_t colour,
                       BufferRef fontBuffer, BufferRef target);
int16_t drawTextPlain(const std::string& text, int16_t fontX, int16_t fontY, int16_t x, int16_t y,
                      int16_t spacing, uint8_t colour, BufferRef fontBuffer, BufferRef target);
int16_t measureTextBold(const std::string& text, int16_t fontX, int16_t fontY, int16_t spacing,
                        BufferRef fontBuffer);
int16_t measureTextScaled(const std::string& text, int16_t fontX, int16_t fontY, int16_t spacing,
                          int16_t scaleX, BufferRef fontBuffer);
void drawTextCentred(const std::string& text, int16_t fontX, int16_t fontY, int16_t left,
                     int16_t right, int16_t y, int16_t spacing, int16_t scaleX, int16_t scaleY,
                     uint8_t colour, BufferRef fontBuffer, BufferRef target);
void drawTextCentredGlow(const std::string& text, int16_t fontX, int16_t fontY, int16_t left,
                         int16_t right, int16_t y, int16_t spacing, int16_t scaleX, int16_t scaleY,
                         uint8_t colour, BufferRef fontBuffer, BufferRef target);
void drawTextCentredPlain(const std::string& text, int16_t fontX, int16_t fontY, int16_t left,
                          int16_t right, int16_t y, int16_t spacing, uint8_t colour,
                          BufferRef fontBuffer, BufferRef target);
