// Putting a player's level into their campaign, and taking it out again.
#include "tools/wormdata/campaignlevel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/version.h"
#include "play/levelfile.h"
#include "play/playlevel.h"
#include "tools/wormdata/levelsource.h"
#include "tools/wormdata/playability.h"
#include "tools/wormdata/sourcetext.h"

namespace wormdata {

namespace {

int refuse(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The game directory as the launchers lay it out, or why it is not one.
std::string gameDirectoryFault(const std::string& gameDir) {
  if (gameDir.empty())
    return "wormdata: cannot find the game directory: neither XDG_DATA_HOME nor HOME is set";
  if (!isDirectory(gameDir + "/levels") || !isDirectory(gameDir + "/zrvdata"))
    return "wormdata: " + gameDir + " is no game directory (no levels/ and zrvdata/); run " +
           pc::kProjectName + " once to make it";
  return "";
}

std::string levelPath(const std::string& gameDir, long number) {
  return gameDir + "/levels/zorlev." + std::to_string(number);
}

// Keeps what lies at target (the shipped level: a link to the installed file, or
// a file) as kept: the same link, or a second name of the same file.
bool keepShipped(const std::string& target, const std::string& kept, std::string& error) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) return true;  // nothing to keep
  if (S_ISLNK(st.st_mode)) {
    std::vector<char> link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4095) + 1);
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<size_t>(n) >= link.size()) {
      error = target + ": cannot read the link (" + std::strerror(errno) + ")";
      return false;
    }
    if (::symlink(std::string(link.data(), static_cast<size_t>(n)).c_str(), kept.c_str()) != 0) {
      error = kept + ": cannot keep the shipped level (" + std::strerror(errno) + ")";
      return false;
    }
    return true;
  }
  if (::link(target.c_str(), kept.c_str()) == 0) return true;
  // A file system without hard links: a copy, written whole.
  std::vector<uint8_t> bytes;
  if (!readFileBytes(target, static_cast<size_t>(kLevelFileBytes) + 1, bytes, error)) return false;
  return writeFileAtomically(kept, bytes, error);
}

// Puts bytes at path as a file of its own, whole at every moment. A link there
// (to the installed level) is replaced, not written through: the installed file
// is never touched.
bool replaceEntry(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  const std::string fresh = path + ".put" + std::to_string(static_cast<long>(::getpid()));
  ::unlink(fresh.c_str());  // a name left by a run that was killed
  if (!writeFileAtomically(fresh, bytes, error)) return false;
  if (::rename(fresh.c_str(), path.c_str()) != 0) {
    error = path + ": cannot replace it (" + std::strerror(errno) + ")";
    ::unlink(fresh.c_str());
    return false;
  }
  const std::string dir = path.substr(0, path.find_last_of('/'));
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    ::close(fd);
    if (!synced) {
      error = dir + ": cannot sync it (" + std::strerror(errno) + ")";
      return false;
    }
  }
  return true;
}

}  // namespace

std::string userGameDirectory() {
  const std::string name = std::string("/") + pc::kProjectName;
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return data + name;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share" + name;
  return "";
}

int putCampaignLevel(const std::string& levelFile, long number, const std::string& gameDir) {
  if (const std::string fault = gameDirectoryFault(gameDir); !fault.empty()) return refuse(fault);
  std::vector<uint8_t> bytes;
  std::string error;
  // One byte past the format's size tells a longer file from a level file.
  if (!readFileBytes(levelFile, static_cast<size_t>(kLevelFileBytes) + 1, bytes, error))
    return refuse(error);
  Level level;
  if (bytes.size() != static_cast<size_t>(kLevelFileBytes) || !decodeLevel(bytes, level))
    return refuse(levelFile + ": not a level file (" + std::to_string(kLevelFileBytes) + " bytes)");
  CheckReport report;
  const CheckOptions options{gameDir + "/zrvdata", number == kSecretEntryLevel};
  if (!checkPlayable(level, options, report)) {
    for (const std::string& fault : report.faults)
      std::fprintf(stderr, "%s: %s\n", levelFile.c_str(), fault.c_str());
    return refuse(levelFile + ": not put into the campaign");
  }
  const std::string target = levelPath(gameDir, number);
  const std::string kept = target + ".shipped";
  if (!exists(kept) && !keepShipped(target, kept, error)) return refuse(error);
  if (!replaceEntry(target, bytes, error)) return refuse(error);
  std::printf(
      "%s: campaign level %ld is now %s (wormdata restore-level %ld puts the shipped one back)\n",
      target.c_str(), number, levelFile.c_str(), number);
  return 0;
}

int restoreCampaignLevel(long number, const std::string& gameDir) {
  if (const std::string fault = gameDirectoryFault(gameDir); !fault.empty()) return refuse(fault);
  const std::string target = levelPath(gameDir, number);
  const std::string kept = target + ".shipped";
  if (!exists(kept))
    return refuse(kept + ": no shipped level kept; level " + std::to_string(number) +
                  " is as it was");
  if (::rename(kept.c_str(), target.c_str()) != 0)
    return refuse(target + ": cannot put the shipped level back (" + std::strerror(errno) + ")");
  std::printf("%s: the shipped campaign level %ld is back\n", target.c_str(), number);
  return 0;
}

}  // namespace wormdata
