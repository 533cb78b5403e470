// Helpers for the tests that drive real windows on an X server.
#include "tests/support/xwindow.h"

#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace testsupport {

// Depth first: w's own title is compared before its children's, and each child's whole subtree is
// searched before the next child. The match is exact, case included.
Window findWindowByName(Display* display, Window w, const std::string& name) {
  char* wmName = nullptr;
  if (XFetchName(display, w, &wmName) != 0 && wmName != nullptr) {
    const bool match = name == wmName;
    XFree(wmName);
    if (match) return w;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  Window found = 0;
  if (XQueryTree(display, w, &root, &parent, &children, &n) != 0) {
    // Stopping at the first hit keeps a later child's 0 from overwriting it.
    for (unsigned int i = 0; i < n && found == 0; ++i)
      found = findWindowByName(display, children[i], name);
    if (children != nullptr) XFree(children);
  }
  return found;
}

int xdotool(const std::string& args) {
  // The shell splits args into words, so a caller quotes whatever must stay together.
  return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str());
}

void sendClose(Display* display, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created w.
  XSendEvent(display, w, False, NoEventMask, &e);
  // XSendEvent only queues the request and no reply is awaited here, so without the flush it could
  // stay in Xlib's buffer.
  XFlush(display);
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // The condition is tested before the clock, so it is tried at least once, even with a timeout of
  // 0.
  while (!condition()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace testsupport
