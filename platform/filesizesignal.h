// Writing past a file-size limit as a failed write, not a killed process.
#pragma once

#include <signal.h>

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
