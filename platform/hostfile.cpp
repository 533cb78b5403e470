// Files of the host: the replace-when-whole writer, the line writer, the open that
// never waits, PNG encoding into memory, and the test seam that fails their steps.
//
// libpng reports an error by a longjmp back to the setjmp of the function that
// called it. That jump is sound only when no frame it leaves holds an object with
// a destructor, and no C++ exception may pass through libpng's C frames either.
// So the encoder and its callbacks hold plain data only, the bytes go to a C
// buffer grown with realloc, and every C++ object lives in the caller.
#include "platform/hostfile.h"

#include <dirent.h>
#include <fcntl.h>
#ifndef WORM_WITHOUT_PNG
#include <png.h>
#endif
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/filefaults.h"

namespace pc {

// ---- The seam that fails a chosen step of a write (filefaults.h) ----------------------

namespace {

uint64_t g_failStep = 0;
int g_failErrno = EIO;
uint64_t g_stepsTaken = 0;

// Counts one step of a write; true (with errno set) when the seam fails it.
bool seamFails() {
  ++g_stepsTaken;
  if (g_failStep == 0 || g_stepsTaken != g_failStep) return false;
  errno = g_failErrno;
  return true;
}

}  // namespace

namespace filefaults {

void failNthFileStep(uint64_t n, int err) {
  g_failStep = n;
  g_failErrno = err;
  g_stepsTaken = 0;
}

uint64_t fileStepsTaken() { return g_stepsTaken; }

}  // namespace filefaults

namespace hostfile {

namespace {

// Writes every byte, or fails with errno set (EFBIG past a file-size limit).
bool writeAll(int fd, const uint8_t* data, size_t size) {
  const FileSizeSignalIgnored quiet;
  while (size > 0) {
    if (seamFails()) return false;
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// An open for writing that fails on a pipe with no reader instead of waiting for
// one, then writes as usual.
int openWithoutWaiting(const std::string& path, int flags, mode_t mode) {
  const int fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
  if (fd < 0) return -1;
  const int was = ::fcntl(fd, F_GETFL);
  if (was < 0 || ::fcntl(fd, F_SETFL, was & ~O_NONBLOCK) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

// The file a write to path replaces: path itself, or the end of its chain of
// symbolic links (which need not exist yet). 0, or the errno that stopped the walk.
int followLinks(const std::string& path, std::string& target) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      target = at;
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      target = at;
      return 0;
    }
    std::vector<char> link(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096);
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n < 0) return errno;
    if (static_cast<size_t>(n) >= link.size()) return ENAMETOOLONG;  // changed under us
    std::string next(link.data(), static_cast<size_t>(n));
    if (next.empty()) return ENOENT;
    if (next[0] != '/' && at.find('/') != std::string::npos)
      next = parentDirectory(at) + "/" + next;
    at = next;
  }
  return ELOOP;
}

bool failed(WriteFault& fault, Stage stage, int err) {
  fault.stage = stage;
  fault.err = err;
  return false;
}

// Ends a replacement that failed at stage with the current errno.
bool abandonAt(Replacement& r, WriteFault& fault, Stage stage) {
  const int err = errno;
  abandonReplacement(r);
  return failed(fault, stage, err);
}

}  // namespace

std::string parentDirectory(const std::string& path) {
  const std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool syncFile(int fd) {
  if (seamFails()) return false;
  return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

int openRegular(const std::string& path, OpenFault& fault) {
  fault = OpenFault{};
  const auto refuse = [&fault](const struct stat& st) {
    fault.notRegular = true;
    fault.directory = S_ISDIR(st.st_mode);
    return -1;
  };
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    fault.err = errno;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) return refuse(st);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    fault.err = errno;
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse(st);
  }
  return fd;
}

std::string describe(const WriteFault& fault) {
  const std::string why = fault.err != 0 ? std::string(" (") + std::strerror(fault.err) + ")" : "";
  switch (fault.stage) {
    case Stage::Written: return "written";
    case Stage::Links: return "cannot follow its links" + why;
    case Stage::Directory: return "cannot reach its directory" + why;
    case Stage::Target:
      return fault.err == 0 ? std::string("is not a regular file") : "cannot be replaced" + why;
    case Stage::Create: return "cannot create the temporary file" + why;
    case Stage::Mode: return "cannot give the new file its mode" + why;
    case Stage::Write: return "cannot write" + why;
    case Stage::Sync: return "cannot sync" + why;
    case Stage::Rename: return "cannot replace the file" + why;
    case Stage::DirectorySync: return "cannot sync its directory" + why;
  }
  return "cannot write" + why;
}

bool beginReplacement(Replacement& r, const std::string& path, SpecialTarget special,
                      WriteFault& fault) {
  r = Replacement{};
  fault = WriteFault{};
  if (path.empty()) return failed(fault, Stage::Directory, ENOENT);
  if (int err = followLinks(path, r.target); err != 0) return failed(fault, Stage::Links, err);
  struct stat st {};
  if (::stat(parentDirectory(r.target).c_str(), &st) != 0)
    return failed(fault, Stage::Directory, errno);
  if (!S_ISDIR(st.st_mode)) return failed(fault, Stage::Directory, ENOTDIR);
  // The new file gets the old one's permission bits and group, or what a plain
  // create gives.
  mode_t mode = 0;
  gid_t group = static_cast<gid_t>(-1);
  if (::stat(r.target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return failed(fault, Stage::Target, EISDIR);
    if (!S_ISREG(st.st_mode)) {
      if (special == SpecialTarget::Refuse) return failed(fault, Stage::Target, 0);
      r.fd = openWithoutWaiting(r.target, 0, 0);
      if (r.fd < 0) return failed(fault, Stage::Target, errno);
      return true;
    }
    if (::access(r.target.c_str(), W_OK) != 0) return failed(fault, Stage::Target, EACCES);
    mode = st.st_mode & 0777;
    group = st.st_gid;
  } else if (errno != ENOENT) {
    return failed(fault, Stage::Target, errno);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  const std::string base = r.target.substr(r.target.find_last_of('/') + 1);
  const std::string pattern =
      r.target.substr(0, r.target.size() - base.size()) + "." + base + ".XXXXXX";
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  r.fd = seamFails() ? -1 : ::mkostemp(temp.data(), O_CLOEXEC);
  if (r.fd < 0) return failed(fault, Stage::Create, errno);
  r.temp = temp.data();
  // Held while the writer lives: removeStaleReplacements leaves a locked one alone.
  (void)::flock(r.fd, LOCK_EX | LOCK_NB);
  if (group != static_cast<gid_t>(-1) && ::fstat(r.fd, &st) == 0 && st.st_gid != group)
    (void)::fchown(r.fd, static_cast<uid_t>(-1), group);  // a group the user is not in stays theirs
  if (::fchmod(r.fd, mode) != 0) return abandonAt(r, fault, Stage::Mode);
  return true;
}

bool writeReplacement(Replacement& r, const uint8_t* data, size_t size, WriteFault& fault) {
  if (!writeAll(r.fd, data, size)) return abandonAt(r, fault, Stage::Write);
  return true;
}

bool finishReplacement(Replacement& r, WriteFault& fault) {
  fault = WriteFault{};
  if (!syncFile(r.fd)) return abandonAt(r, fault, Stage::Sync);
  const int fd = r.fd;
  r.fd = -1;
  if (::close(fd) != 0) return abandonAt(r, fault, Stage::Sync);
  if (r.temp.empty()) return true;  // written through
  if (seamFails() || ::rename(r.temp.c_str(), r.target.c_str()) != 0)
    return abandonAt(r, fault, Stage::Rename);
  r.temp.clear();
  // The rename is made lasting by syncing the directory that holds it. A directory
  // the program may write in but not read cannot be opened for that; it stays unsynced.
  const int dirFd = ::open(parentDirectory(r.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    const bool synced = syncFile(dirFd);
    const int err = errno;
    ::close(dirFd);
    if (!synced) return failed(fault, Stage::DirectorySync, err);
  }
  return true;
}

void abandonReplacement(Replacement& r) {
  if (r.fd >= 0) ::close(r.fd);
  r.fd = -1;
  if (!r.temp.empty()) ::unlink(r.temp.c_str());
  r.temp.clear();
}

bool replaceWhole(const std::string& path, const std::vector<uint8_t>& bytes, SpecialTarget special,
                  WriteFault& fault) {
  Replacement r;
  return beginReplacement(r, path, special, fault) &&
         writeReplacement(r, bytes.data(), bytes.size(), fault) && finishReplacement(r, fault);
}

bool isReplacementOf(const std::string& name, const std::string& base) {
  if (base.empty() || name.size() != base.size() + 8 || name[0] != '.' ||
      name.compare(1, base.size(), base) != 0 || name[base.size() + 1] != '.')
    return false;
  for (size_t i = base.size() + 2; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

int removeStaleReplacements(const std::string& directory,
                            const std::function<bool(const std::string& base)>& ownsBase) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return 0;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() <= 8 || name[0] != '.') continue;
    const std::string base = name.substr(1, name.size() - 8);
    if (isReplacementOf(name, base) && ownsBase(base)) stale.push_back(name);
  }
  ::closedir(dir);
  int removed = 0;
  for (const std::string& name : stale) {
    const std::string path = directory + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) continue;
    struct stat held {
    }, named{};
    // Only a regular file its writer no longer holds, and still the one of that name.
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino && ::unlink(path.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

int openLines(const std::string& path) { return openWithoutWaiting(path, O_CREAT | O_TRUNC, 0666); }

bool appendWhole(int fd, const std::string& text) {
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const off_t start = regular ? ::lseek(fd, 0, SEEK_CUR) : -1;
  if (writeAll(fd, reinterpret_cast<const uint8_t*>(text.data()), text.size())) return true;
  const int err = errno;
  if (start >= 0 && ::ftruncate(fd, start) == 0) (void)::lseek(fd, start, SEEK_SET);
  errno = err;
  return false;
}

}  // namespace hostfile

}  // namespace pc

// ---- PNG encoding into memory ---------------------------------------------------------

#ifndef WORM_WITHOUT_PNG

namespace {

// Where the encoder puts the PNG bytes, and the message of a failed encoding.
struct PngSink {
  unsigned char* data = nullptr;
  size_t size = 0;
  size_t capacity = 0;
  char message[160] = "";

  PngSink() = default;
  PngSink(const PngSink&) = delete;
  PngSink& operator=(const PngSink&) = delete;
  ~PngSink() { std::free(data); }
};

}  // namespace

extern "C" {

static void pngWriteBytes(png_structp png, png_bytep bytes, size_t length) {
  PngSink* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  if (length > sink->capacity - sink->size) {
    size_t wanted = sink->capacity < 65536 ? 65536 : sink->capacity;
    while (wanted - sink->size < length) {
      if (wanted > SIZE_MAX / 2) png_error(png, "picture too large");
      wanted *= 2;
    }
    void* grown = std::realloc(sink->data, wanted);
    if (grown == nullptr) png_error(png, "out of memory");
    sink->data = static_cast<unsigned char*>(grown);
    sink->capacity = wanted;
  }
  std::memcpy(sink->data + sink->size, bytes, length);
  sink->size += length;
}

static void pngFlush(png_structp) {}

// Keeps the message and jumps back to the encoder's setjmp; it must not return.
static void pngFailed(png_structp png, png_const_charp message) {
  PngSink* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof sink->message, "%s", message);
  png_longjmp(png, 1);
}

static void pngWarned(png_structp, png_const_charp) {}

}  // extern "C"

namespace {

// Encodes the rows into the sink. Holds no object with a destructor (see above).
bool encodeInto(const png_byte* pixels, png_uint_32 width, png_uint_32 height, int channels,
                PngSink* sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, sink, pngFailed, pngWarned);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, sink, pngWriteBytes, pngFlush);
  png_set_IHDR(png, info, width, height, 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < height; ++y)
    png_write_row(png, pixels + static_cast<size_t>(y) * width * static_cast<size_t>(channels));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

#endif

namespace pc::hostfile {

#ifdef WORM_WITHOUT_PNG
// The browser build has no libpng.
bool encodePng(const uint8_t*, uint32_t, uint32_t, int, std::vector<uint8_t>&, std::string& why) {
  why = "this build writes .raw snapshots only";
  return false;
}
#else
bool encodePng(const uint8_t* pixels, uint32_t width, uint32_t height, int channels,
               std::vector<uint8_t>& png, std::string& why) {
  if (width == 0 || height == 0 || (channels != 3 && channels != 4)) {
    why = "nothing to draw";
    return false;
  }
  PngSink sink;
  if (!encodeInto(pixels, width, height, channels, &sink)) {
    why = std::string("cannot encode the picture") +
          (sink.message[0] ? std::string(" (") + sink.message + ")" : std::string());
    return false;
  }
  png.assign(sink.data, sink.data + sink.size);
  return true;
}
#endif

}  // namespace pc::hostfile
