// Snapshots of the display through the colour table: PNG (RGB) or raw bytes.
#include "platform/snapshot.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/hostfile.h"

namespace pc::headless {

namespace {

bool endsWith(const std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i])
      return false;
  return true;
}

}  // namespace

bool isSnapshotName(const std::string& path) {
  return endsWith(path, ".png") || endsWith(path, ".raw");
}

bool writeSnapshot(const std::string& path, std::string* why) {
  if (endsWith(path, ".raw")) return writeRaw(path, why);
  return writePng(path, why);
}

namespace {

// A snapshot replaces its file only once the new one is whole; a device or a pipe
// with a reader in its place (/dev/null, a terminal) takes it as it is written.
bool writeWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) {
  hostfile::WriteFault fault;
  if (hostfile::replaceWhole(path, bytes, hostfile::SpecialTarget::WriteThrough, fault))
    return true;
  if (why != nullptr) *why = hostfile::describe(fault);
  return false;
}

}  // namespace

// The browser build has no PNG encoder: there encodePng refuses, and its
// snapshots are .raw.
bool writePng(const std::string& path, std::string* why) {
  std::vector<uint8_t> rgb(320 * 200 * 3);
  backend::renderRgb(rgb.data());
  std::vector<uint8_t> png;
  std::string failure;
  if (!hostfile::encodePng(rgb.data(), 320, 200, 3, png, failure)) {
    if (why != nullptr) *why = failure;
    return false;
  }
  return writeWhole(path, png, why);
}

bool writeRaw(const std::string& path, std::string* why) {
  std::vector<uint8_t> bytes(backend::displayBytes(), backend::displayBytes() + 64000);
  bytes.insert(bytes.end(), backend::dacTable(), backend::dacTable() + 768);
  return writeWhole(path, bytes, why);
}

}  // namespace pc::headless
