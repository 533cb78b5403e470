// Files of the host, as every writer and reader of the tree uses them: the writer
// that replaces a file only once the new one is whole, the line writer of records,
// the open for reading that never waits on a pipe, PNG encoding into memory, the
// rule for syncs a file system cannot do, and the guard that turns a passed
// file-size limit into a failed write. The test seam of filefaults.h counts and
// fails the steps of these writes.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pc {

// A file-size limit (RLIMIT_FSIZE) raises SIGXFSZ at the write that passes it, which
// would kill the process; while one of these lives the signal is ignored, so the
// write fails with EFBIG and can be reported. The disposition before is restored.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    restore_ = ::sigaction(SIGXFSZ, &ignore, &previous_) == 0;
  }
  ~FileSizeSignalIgnored() {
    if (restore_) ::sigaction(SIGXFSZ, &previous_, nullptr);
  }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction previous_ {};
  bool restore_ = false;
};

}  // namespace pc

namespace pc::hostfile {

// The directory that holds path: "." for a bare name, "/" for a name in the root.
std::string parentDirectory(const std::string& path);

// A sync the file system cannot do (EINVAL: a pipe, a terminal) or need not do
// (EROFS) is no failure. One step of the seam.
bool syncFile(int fd);

// ---- Reading -------------------------------------------------------------------------

// What openRegular found when it did not open.
struct OpenFault {
  int err = 0;  // the host's error number, when the name could not be looked at or opened
  bool notRegular = false;  // a directory, a pipe, a device or a socket stands there
  bool directory = false;   // ... and it is a directory
};

// Opens path for reading when it is a regular file; -1 with fault set otherwise.
// Anything else is refused before it is opened, and opened without waiting, so
// that a pipe cannot hold the program up; it is looked at again once open, in
// case the name changed hands between.
int openRegular(const std::string& path, OpenFault& fault);

// ---- Replacing a file whole ----------------------------------------------------------

// The steps of a replacement, as a fault names the one that failed.
enum class Stage {
  Written,    // no step failed
  Links,      // following the target's chain of symbolic links
  Directory,  // the directory that holds the target: missing, not one, not searchable
  Target,     // the target is a directory (EISDIR), a pipe or a device (err 0), read-only (EACCES)
  Create,     // making the temporary file (ENOSPC also when the inodes ran out)
  Mode,       // giving the temporary file the old file's permission bits
  Write,      // a write (EFBIG: the file-size limit was passed)
  Sync,       // syncing or closing the new file
  Rename,     // renaming it over the target
  DirectorySync,  // syncing the directory: the new file is already in place
};

struct WriteFault {
  Stage stage = Stage::Written;
  int err = 0;
};

// The failed step and the host's reason, in words: "cannot create the temporary
// file (No space left on device)".
std::string describe(const WriteFault& fault);

// How a replacement treats a target that exists and is neither a regular file
// nor a directory (a device such as /dev/null, a pipe, a terminal).
enum class SpecialTarget {
  Refuse,        // a fault at Stage::Target
  WriteThrough,  // written to in place; a pipe with no reader is refused (ENXIO), never waited on
};

// A file being replaced. The new contents go to a temporary file beside the
// target, ".NAME.XXXXXX", created with the old file's permission bits and group
// (the group where the user may give it), or what a plain create gives a new
// file; finishReplacement syncs it, renames it over the target and syncs the
// directory, so that the target holds the old file or the new one whole. A
// symbolic link is followed to its end (which need not exist yet), so the link
// stays a link. A replacement that is never finished leaves its temporary file
// until abandonReplacement, or until a later removeStaleReplacements finds its
// writer gone.
struct Replacement {
  std::string target;  // the file replaced, after links
  std::string temp;    // the temporary file ("" when written through)
  int fd = -1;
};

// Each returns false with fault set, having abandoned the replacement: the
// temporary file is gone and the target as it was, except after a fault at
// Stage::DirectorySync, when the new file is in place but may not last a crash.
bool beginReplacement(Replacement& r, const std::string& path, SpecialTarget special,
                      WriteFault& fault);
bool writeReplacement(Replacement& r, const uint8_t* data, size_t size, WriteFault& fault);
bool finishReplacement(Replacement& r, WriteFault& fault);
// Closes the file and removes the temporary one; the target stays as it was.
void abandonReplacement(Replacement& r);

// The three in one: path holds bytes, or what it held before.
bool replaceWhole(const std::string& path, const std::vector<uint8_t>& bytes, SpecialTarget special,
                  WriteFault& fault);

// Whether name is a temporary file of a replacement of base: ".BASE.XXXXXX".
bool isReplacementOf(const std::string& name, const std::string& base);

// Removes the temporary files in directory that replacements of the bases
// ownsBase accepts left behind when their writer was killed: only regular files
// of that pattern whose writer no longer holds them (a writer holds its
// temporary file locked while it lives). Returns how many were removed.
int removeStaleReplacements(const std::string& directory,
                            const std::function<bool(const std::string& base)>& ownsBase);

// ---- Records: a file of whole lines --------------------------------------------------

// Creates or truncates path for writing lines (a pipe with no reader is refused,
// never waited on); -1 with errno set when it cannot.
int openLines(const std::string& path);

// Writes a line (or any bytes) at the end of what fd holds, whole or not at all:
// a write cut short (a full disk, a passed file-size limit) is taken back, so
// a regular file never ends in part of one. False with errno set.
bool appendWhole(int fd, const std::string& text);

// ---- PNG -----------------------------------------------------------------------------

// Encodes width x height pixels of channels bytes each (3: red, green, blue;
// 4: and opacity), row by row, as a PNG into png. False with why set.
bool encodePng(const uint8_t* pixels, uint32_t width, uint32_t height, int channels,
               std::vector<uint8_t>& png, std::string& why);

}  // namespace pc::hostfile
