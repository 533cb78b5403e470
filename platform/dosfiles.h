// The DOS file layer: files opened, read, created, written and closed by DOS name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/hostfile.h"

namespace pc {

// Names are relative to the current directory with "\" as the separator. Every
// failing step raises the run-time error report and ends the program.
//
// A file open for reading is read as the program asks for its bytes, a block at a
// time: a huge file costs no memory and no time, and nothing more than one block
// past the last byte asked for is read. Only regular files open: a directory,
// a pipe, a device or a socket in the file's place is error 5, and never blocks.
//
// A file open for writing goes through the host-file writer (hostfile.h): to a
// temporary file beside the one it replaces (the target of a symbolic link, so the
// link stays a link), which takes the old file's permission bits and group and is
// synced and renamed over it when dosClose succeeds; every failure removes the
// temporary file and leaves the old file whole. A full disk, a full quota and no
// inode left for the temporary file are all error 101.
inline constexpr size_t kDosFileBlock = 4096;

struct DosFile {
  std::string name;                 // as the program gave it
  std::string hostPath;             // the file on this machine (writing: after following links)
  int fd = -1;                      // reading: the host's open file
  hostfile::Replacement replacing;  // writing: the temporary file, renamed over hostPath on close
  std::array<uint8_t, kDosFileBlock>
      block{};             // reading: bytes read ahead; writing: bytes not yet written
  uint32_t blockFill = 0;  // bytes in block
  uint32_t blockNext = 0;  // reading: the next byte of block to hand out
  uint64_t position = 0;   // bytes read or written so far
  bool open = false;
  bool writing = false;

  DosFile() = default;
  ~DosFile();  // closes the host file (an unfinished write's temporary
               // file goes with the machine, see backend.h)
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
};

// 2 not found (also a dangling link), 3 path not found (also a loop of links), 5 denied
// (also a directory, pipe, device or socket in the file's place)
void dosOpenRead(DosFile& file, const std::string& name);
uint8_t dosReadByte(DosFile& file);   // 100 read past the end (or a read error), 103 not open
uint64_t dosFileSize(DosFile& file);  // 103 not open
// Create or truncate. The new contents go to a file beside the old one, which
// replaces it only when dosClose succeeds: a failure part-way leaves the old file whole.
// 3 path not found (also a loop of links), 5 denied (also a read-only file, or a
// directory, pipe or device in the file's place), 101 no room for the new file
void dosCreate(DosFile& file, const std::string& name);
void dosWriteByte(DosFile& file, uint8_t value);  // 101 disk write error, 103 not open
// 101 (writing: a write, sync or the file-size limit failed), 5 (writing: the
// replacement was refused), 103 not open
void dosClose(DosFile& file);

// "\" becomes "/"; the name stays relative to the current directory.
std::string hostPathOf(const std::string& dosName);

}  // namespace pc
