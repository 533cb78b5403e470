// An X server of a test's own, on a display number Xvfb picks itself.
#include "tests/support/xserver.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace {

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

XServer::~XServer() {
  if (pid_ > 0) stop(SIGTERM);
}

// A server is kept once a client has connected to it; one that takes no
// connections is replaced by another.
bool XServer::start(std::string& why, const std::string& screen) {
  for (int attempt = 1; attempt <= 5; ++attempt) {
    if (!startOnce(why, screen)) return false;
    for (int tries = 0; tries < 50; ++tries) {
      if (Display* d = XOpenDisplay(display_.c_str())) {
        XCloseDisplay(d);
        return true;
      }
      ::usleep(20000);
    }
    stop(SIGKILL);
  }
  why = "no Xvfb started took connections";
  return false;
}

bool XServer::startOnce(std::string& why, const std::string& screen) {
  int fds[2];
  if (::pipe(fds) != 0) {
    why = "no pipe for Xvfb's display number";
    return false;
  }
  char errPattern[] = "/tmp/xserver.err.XXXXXX";
  const int errFd = ::mkstemp(errPattern);
  const std::string errPath = errPattern;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    if (errFd >= 0) {
      ::dup2(errFd, 1);
      ::dup2(errFd, 2);
    }
    // The server's own process group, so that a test's signals reach it alone.
    // -noreset: a server that resets when its last client leaves refuses the
    // connections that come meanwhile, as between one test's program and the next.
    ::setpgid(0, 0);
    const std::string fd = std::to_string(fds[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-noreset",
             "-nolisten", "tcp", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  if (errFd >= 0) ::close(errFd);
  // Xvfb writes the display number and a newline once it takes connections.
  std::string number;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool done = false;
  while (!done) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          until - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char c = 0;
    if (::read(fds[0], &c, 1) != 1) break;  // the server ended
    if (c == '\n')
      done = true;
    else
      number += c;
  }
  ::close(fds[0]);
  if (!done || number.empty()) {
    why = "Xvfb did not start: " + fileText(errPath);
    if (pid_ > 0) stop(SIGKILL);
    std::remove(errPath.c_str());
    return false;
  }
  std::remove(errPath.c_str());
  display_ = ":" + number;
  return true;
}

void XServer::stop(int signal) {
  if (pid_ <= 0) return;
  ::kill(pid_, signal);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace testsupport
