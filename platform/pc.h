// The stand-in for the DOS PC as the programs see it: video BIOS, display memory, VGA
// ports, BIOS keyboard, mouse driver, millisecond delay, clock, heap and DOS files,
// behind one interface that the window backend (SDL2) and the headless backend
// (virtual clock) implement. Each part has its own header, all included here.
// Nothing here exposes SDL; the system's code cannot tell which backend it runs on.
#pragma once

#include "platform/cmdline.h"
#include "platform/dosfiles.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/programend.h"
#include "platform/runtimeerror.h"
#include "platform/timing.h"
#include "platform/vga.h"
#include "platform/windowrun.h"
