// Snapshots: the picture on the display through the colour table, as PNG or raw bytes.
#pragma once

#include <string>

namespace pc::headless {

// Snapshots of the current display through the current colour table, each written
// whole or not at all (hostfile.h): false, with why set when given, when the file
// could not be written, and then the file is as it was.
// 320 x 200 RGB, each component widened by widenDacComponent (vga.h)
bool writePng(const std::string& path, std::string* why = nullptr);
// 64000 display bytes then the 768 DAC bytes
bool writeRaw(const std::string& path, std::string* why = nullptr);
// writeRaw for a .raw name, else writePng
bool writeSnapshot(const std::string& path, std::string* why = nullptr);
// Whether path names a snapshot: it ends in .png or .raw, in either case.
bool isSnapshotName(const std::string& path);
// Snapshots ignore the mode: they show display memory through the DAC even in text mode.

}  // namespace pc::headless
