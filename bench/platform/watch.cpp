// Watching other programs from a benchmark.
#include "bench/platform/watch.h"

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace bench {

// Starts child programs, drives them through xdotool and ends them; callers read cpuMsOf and
// monotonicMs before and after a stretch and divide the differences for a CPU share.
double monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1.0e6;
}

void pauseMs(double ms) {
  if (ms <= 0) return;
  // nanosleep needs the nanoseconds below one billion: 2500 ms becomes 2 s and 500000000 ns.
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(std::fmod(ms, 1000.0) * 1.0e6)};
  // An interrupted sleep leaves the remaining time in ts, which the next turn sleeps off.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

// /proc/PID/stat counts in clock ticks (10 ms): too coarse for a program that
// uses a few milliseconds a second. Each thread's schedstat starts with its time
// on the processor in nanoseconds.
double cpuMsOf(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return 0;
  double ns = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
    double onCpu = 0;
    // A thread that ended after being listed adds nothing.
    if (in >> onCpu) ns += onCpu;
  }
  closedir(dir);
  return ns / 1.0e6;
}

// A shell parses args, so callers quote their window patterns; returns once xdotool has ended.
int xdotool(const std::string& args) {
  return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str());
}

pid_t launch(const std::string& program, const std::vector<std::string>& args,
             const std::string& dir) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only if execv fails; _exit leaves stdio buffers inherited from the parent unflushed.
    _exit(127);
  }
  return pid;
}

bool running(pid_t pid) {
  int status = 0;
  // 0 means the child has not ended; an ended one is reaped here.
  return waitpid(pid, &status, WNOHANG) == 0;
}

void stopAll(const std::vector<pid_t>& pids) {
  for (pid_t pid : pids) kill(pid, SIGKILL);
  // Collects the killed children, so no zombies stay behind.
  for (pid_t pid : pids) waitpid(pid, nullptr, 0);
}

double loadAverage() {
  std::ifstream in("/proc/loadavg");
  double load = -1;
  in >> load;
  return load;
}

}  // namespace bench
