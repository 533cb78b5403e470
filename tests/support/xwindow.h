// Helpers for the tests that drive real windows on an X server: finding a window
// by its title and typing or moving the pointer through xdotool (XTEST events).
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>

namespace testsupport {

// The first window below w (w included) whose title is name, or 0.
Window findWindowByName(Display* display, Window w, const std::string& name);

// Runs "xdotool ARGS" quietly; its exit status.
int xdotool(const std::string& args);

// What a window manager sends when the user closes window w.
void sendClose(Display* display, Window w);

// Polls condition every 20 ms until it holds (true) or timeoutMs have passed (false).
bool waitFor(const std::function<bool()>& condition, int timeoutMs);

}  // namespace testsupport
