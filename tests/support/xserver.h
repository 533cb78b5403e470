// An X server of a test's own: Xvfb on a display number it picks itself
// (-displayfd), so that any number of window tests can run side by side, each
// with its own focus, pointer and keyboard.
#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

class XServer {
 public:
  XServer() = default;
  ~XServer();  // ends the server if it still runs
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // Starts Xvfb with one screen of the given geometry and waits until it takes
  // connections; false, with the reason in why, when it did not within 10 s.
  bool start(std::string& why, const std::string& screen = "1280x1024x24");
  // ":N", once started.
  const std::string& display() const { return display_; }
  pid_t pid() const { return pid_; }
  // Sends signal to the server and waits until it has ended. A server killed
  // outright leaves its lock file and socket behind; they are left for the next
  // Xvfb to take over, as it does with a lock whose process is gone, since by the
  // time they could be removed they may already be another server's.
  void stop(int signal);

 private:
  bool startOnce(std::string& why, const std::string& screen);
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace testsupport
