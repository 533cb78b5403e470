// The level file: 8 header bytes, then the 50 x 38 cells column by column, 1908
// bytes in all, read and written one byte at a time through the DOS file layer.
#include "play/levelfile.h"

#include <algorithm>

#include "gfxcore/filenames.h"
#include "platform/pc.h"

// Converts a level between its header and grid in memory and the bytes of its file. Encoding and
// decoding touch no file; readLevelFile and writeLevelFile put the DOS calls around them. Values
// pass through unchecked in both directions, so a start outside the grid survives a round trip.
LevelFileBytes encodeLevelFile(const LevelHeader& header, const CellGrid& grid) {
  LevelFileBytes bytes{};
  const uint8_t fields[kLevelHeaderBytes] = {
      header.world,      header.pointNumber, header.pointNeeded, header.pointAdd,
      header.wormLength, header.startX,      header.startY,      header.flags};
  std::copy(fields, fields + kLevelHeaderBytes, bytes.begin());
  // The grid is already in file order: cell (1, 1) lands at byte 8 and cell (2, 1) at 8 + 38 = 46.
  std::copy(grid.cells, grid.cells + kGridCells, bytes.begin() + kLevelHeaderBytes);
  return bytes;
}

void decodeLevelFile(const LevelFileBytes& bytes, LevelHeader& header, CellGrid& grid) {
  // Filled by position, so the fields of LevelHeader must keep the order that encodeLevelFile
  // writes.
  header = {bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]};
  std::copy(bytes.begin() + kLevelHeaderBytes, bytes.end(), grid.cells);
}

void readLevelFile(const std::string& path, LevelHeader& header, CellGrid& grid) {
  LevelFileBytes bytes{};
  pc::DosFile file;
  pc::dosOpenRead(file, path);
  for (uint8_t& byte : bytes) byte = pc::dosReadByte(file);
  pc::dosClose(file);
  // Decoded only once all the bytes are in; until then header and grid keep their old contents.
  decodeLevelFile(bytes, header, grid);
}

void writeLevelFile(const std::string& path, const LevelHeader& header, const CellGrid& grid) {
  const LevelFileBytes bytes = encodeLevelFile(header, grid);
  pc::DosFile file;
  pc::dosCreate(file, path);
  for (uint8_t byte : bytes) pc::dosWriteByte(file, byte);
  pc::dosClose(file);
}

std::string levelFileName(uint8_t n) { return numberedName("zorlev.", n); }

uint8_t readLevelCount() {
  pc::DosFile file;
  pc::dosOpenRead(file, kLevelCountFile);
  const uint8_t count = pc::dosReadByte(file);
  pc::dosClose(file);
  return count;
}

void writeLevelCount(uint8_t count) {
  pc::DosFile file;
  pc::dosCreate(file, kLevelCountFile);
  pc::dosWriteByte(file, count);
  pc::dosClose(file);
}
