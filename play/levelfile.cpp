// The level file: 8 header bytes, then the 50 x 38 cells column by column, 1908
// bytes in all, read and written one byte at a time.
#include "play/levelfile.h"

#include "gfxcore/filenames.h"
#include "platform/pc.h"

namespace {

// The header fields in file order.
uint8_t* headerField(LevelHeader& h, int i) {
  uint8_t* fields[8] = {&h.world,      &h.pointNumber, &h.pointNeeded, &h.pointAdd,
                        &h.wormLength, &h.startX,      &h.startY,      &h.flags};
  return fields[i];
}

}  // namespace

void readLevelFile(const std::string& path, LevelHeader& header, CellGrid& grid) {
  pc::DosFile file;
  pc::dosOpenRead(file, path);
  for (int i = 0; i < 8; ++i) *headerField(header, i) = pc::dosReadByte(file);
  for (int x = 1; x <= kGridWidth; ++x)
    for (int y = 1; y <= kGridHeight; ++y) grid.at(x, y) = pc::dosReadByte(file);
  pc::dosClose(file);
}

void writeLevelFile(const std::string& path, const LevelHeader& header, const CellGrid& grid) {
  LevelHeader fields = header;
  pc::DosFile file;
  pc::dosCreate(file, path);
  for (int i = 0; i < 8; ++i) pc::dosWriteByte(file, *headerField(fields, i));
  for (int x = 1; x <= kGridWidth; ++x)
    for (int y = 1; y <= kGridHeight; ++y) pc::dosWriteByte(file, grid.at(x, y));
  pc::dosClose(file);
}

std::string levelFileName(uint8_t n) { return numberedName("zorlev.", n); }
