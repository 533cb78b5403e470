// The installed machine: a fresh one for every run, its release at the end, the
// polls of the installed backend, and running a program on a backend (backend.h).
#include "platform/machine.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/backend.h"

namespace pc {

namespace {

using backend::Backend;

Machine* g_machine = nullptr;
Backend* g_backend = nullptr;

// A headless machine for platform calls made outside any run or Session, so a
// stray call never dereferences nothing.
std::unique_ptr<Machine> g_fallbackMachine;
std::unique_ptr<Backend> g_fallbackBackend;

}  // namespace

Machine& machine() {
  if (!g_machine) {
    if (!g_fallbackMachine) {
      g_fallbackBackend = makeFallbackBackend();
      g_fallbackMachine = std::make_unique<Machine>();
      resetMachine(*g_fallbackMachine);
    }
    return *g_fallbackMachine;
  }
  return *g_machine;
}

Backend& activeBackend() {
  if (!g_backend) {
    machine();
    return *g_fallbackBackend;
  }
  return *g_backend;
}

void resetMachine(Machine& m) {
  std::memset(m.video, 0, 65536);
  m.dac = defaultPalette();
  m.dacWriteIndex = 0;
  m.dacReadIndex = 0;
  m.dacComponent = 0;
  m.dacReading = false;
  m.dacVersion = 0;
  m.mode = kModeText;
  m.keys.clear();
  m.pendingScan = -1;
  m.paused = false;
  m.mouseX = 320;
  m.mouseY = 100;
  m.mouseButtons = 0;
  m.mouseHSens = m.mouseVSens = m.mouseThreshold = 50;
  m.lastMouseX = 320;
  m.lastMouseY = 100;
  m.lastMouseButtons = 0;
  m.emptyKeyPolls = 0;
  m.emptyMousePolls = 0;
  m.retracePhaseValid = false;
  m.heapLimit = 0;
  m.heapUsed = 0;
}

void releaseMachine(Machine& m) {
  for (auto& [block, size] : m.heapBlocks) {
    (void)size;
    delete[] block;
  }
  m.heapBlocks.clear();
  m.heapUsed = 0;
  for (const std::string& temp : m.tempFiles) ::unlink(temp.c_str());
  m.tempFiles.clear();
}

void pump() {
  Backend& b = activeBackend();
  b.pumpEvents();
  if (b.endRequested()) throw ProgramEnd(0, "");
}

// An input poll: events in, no presentation (backend.h).
void pumpInput() {
  Backend& b = activeBackend();
  b.pumpInput();
  if (b.endRequested()) throw ProgramEnd(0, "");
}

// ---- backend.h: installing and running -------------------------------------------------

namespace backend {

void install(Backend& b) {
  if (g_machine) throw std::logic_error("pc::backend::install: a machine is already installed");
  g_machine = new Machine();
  resetMachine(*g_machine);
  g_backend = &b;
}

void uninstall() {
  if (!g_machine) return;
  releaseMachine(*g_machine);
  delete g_machine;
  g_machine = nullptr;
  g_backend = nullptr;
}

Backend* current() { return g_backend; }

Outcome runOn(Backend& b, ProgramEntry entry) { return runOn(b, entry, {}); }

Outcome runOn(Backend& b, ProgramEntry entry, const std::function<void()>& atEnd) {
  install(b);
  Outcome outcome;
  try {
    outcome.exitCode = entry();
  } catch (const ProgramEnd& end) {
    outcome.exitCode = end.code;
    outcome.message = end.what();
  } catch (const std::bad_alloc&) {
    // The host ran out of memory outside heapAllocate: the same report and end.
    outcome.exitCode = 203;
    outcome.message = "Runtime error 203 at the host's allocator";
    std::fprintf(stderr, "%s\n", outcome.message.c_str());
    std::fflush(stderr);
  } catch (...) {
    uninstall();
    throw;
  }
  try {
    if (atEnd) atEnd();
  } catch (...) {
    uninstall();
    throw;
  }
  uninstall();
  return outcome;
}

}  // namespace backend

}  // namespace pc
