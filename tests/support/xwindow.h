// Helpers for the tests that drive real windows on an X server: finding a window
// by its title and typing or moving the pointer through xdotool (XTEST events).
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace testsupport {

// The first window below w (w included) whose title is name, or 0.
Window findWindowByName(Display* display, Window w, const std::string& name);

// Runs "xdotool ARGS" quietly; its exit status.
int xdotool(const std::string& args);

}  // namespace testsupport
