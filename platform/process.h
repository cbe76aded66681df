#pragma once
// Ending another process and running a program to its end.

#include "platform/os_result.h"

#include <chrono>
#include <string>
#include <vector>

namespace platform {

// Ends the process pid with SIGKILL, but only when pid is above 0 and the process's
// executable file is named programName, then waits up to waitForEnd until it has ended.
// True when it was signalled and has ended within that time. The process is pinned through
// a pidfd first, so a pid reused meanwhile is never hit.
[[nodiscard]] bool KillProcessOfProgram(int pid, const std::string& programName,
                                        std::chrono::milliseconds waitForEnd);

// How a program run to its end ended.
struct [[nodiscard]] ProcessRun {
    int exitCode = -1;  // -1 when it could not be started or did not exit normally
    OsResult start;     // why it could not be started (or waited for)

    bool started() const { return start.ok(); }
};

// Starts program (a path, no shell, no PATH search) with the arguments, in workingFolder
// (the current folder when empty) and the current environment, and waits until it ends.
// A workingFolder that cannot be entered fails the start.
ProcessRun RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder = {});

// Starts program as RunAndWait does, but does not wait for it: it runs on after this
// process has ended. Success once it runs; otherwise why it could not be started (no such
// file, not executable, a working folder that cannot be entered), and nothing runs.
OsResult StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& workingFolder = {});

}  // namespace platform
