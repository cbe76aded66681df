#pragma once
// Ending another process and running a program to its end.

#include <string>
#include <vector>

namespace platform {

// Ends the process pid with SIGKILL, but only when pid is above 0 and the process's
// executable file is named programName. True when the signal was delivered. The process
// is pinned through a pidfd first, so a pid reused meanwhile is never hit.
bool KillProcessOfProgram(int pid, const std::string& programName);

// Starts program (a path, no shell, no PATH search) with the arguments, in the current
// folder and environment, and waits until it ends. Its exit code, or -1 when it could not
// be started or did not exit normally.
int RunAndWait(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace platform
