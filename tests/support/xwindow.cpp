// Helpers for the tests that drive real windows on an X server.
#include "tests/support/xwindow.h"

#include <X11/Xutil.h>

#include <cstdlib>

namespace testsupport {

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
    for (unsigned int i = 0; i < n && found == 0; ++i)
      found = findWindowByName(display, children[i], name);
    if (children != nullptr) XFree(children);
  }
  return found;
}

int xdotool(const std::string& args) {
  return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str());
}

}  // namespace testsupport
