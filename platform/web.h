// The browser backend: the stand-in PC in a web page, built with Emscripten. The
// page (its script, web_page.js) gives the canvas, the host's keys, pointer and
// time; a program's wait returns to the browser's event loop, so the tab costs
// nothing while the program waits.
#pragma once

#include "platform/pc.h"

namespace pc {

// The whole of a browser program's main. The page passes its arguments:
//   (none)                 run in the page, on the wall clock
//   --record FILE          the same, writing the run's input to FILE as a wormrun script
//   --replay FILE [--seed N]
//                          run FILE (a wormrun script) on the virtual clock, as wormrun
//                          does, and show the picture it ends on
// The exit code goes to the page (Module.wormEnded) before main returns: 0 takes
// the page back to the site's first page, anything else shows the report.
// hidePointer hides the host pointer over the picture. The player's settings file
// is read where the desktop reads it (the page puts it there): its key map,
// scaling (which --scaling overrides) and focus-pause (off unless it says yes).
int webMain(int argc, const char* const* argv, const char* name, ProgramEntry entry,
            bool hidePointer);

}  // namespace pc
