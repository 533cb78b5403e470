// Watching other programs from a benchmark: starting them, their CPU time from
// /proc, driving their windows through xdotool, stopping them.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

double monotonicMs();
// Sleeps ms of wall time.
void pauseMs(double ms);
// CPU time of every thread of a process so far (user and system), in
// milliseconds: the scheduler's own count, to the nanosecond.
double cpuMsOf(pid_t pid);
// Runs "xdotool ARGS" quietly; its exit status.
int xdotool(const std::string& args);
// Starts program with args in directory dir ("" for this one); its id.
pid_t launch(const std::string& program, const std::vector<std::string>& args,
             const std::string& dir = "");
// Whether pid still runs (it has not ended or been reaped).
bool running(pid_t pid);
void stopAll(const std::vector<pid_t>& pids);
// The machine's load average over the last minute.
double loadAverage();

}  // namespace bench
