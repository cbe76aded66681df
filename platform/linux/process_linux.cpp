#include "platform/process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// This header of glibc 2.36 lacks the C linkage block.
extern "C" {
#include <sys/pidfd.h>
}

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>

extern char** environ;

namespace platform {
namespace {

// The file name of the executable that process pid runs, empty when it cannot be read.
std::string ExecutableName(int pid) {
    char target[PATH_MAX];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return {};
    return std::filesystem::path(std::string(target, static_cast<std::size_t>(length)))
        .filename()
        .string();
}

// Waits until the process behind pidfd has ended (a pidfd turns readable then, whoever
// its parent is); false when it still runs after wait.
bool WaitForEnd(int pidfd, std::chrono::milliseconds wait) {
    pollfd watch{pidfd, POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const int ready = poll(&watch, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

struct SpawnActions {
    posix_spawn_file_actions_t actions;
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

}  // namespace

bool KillProcessOfProgram(int pid, const std::string& programName,
                          std::chrono::milliseconds waitForEnd) {
    if (pid <= 0)
        return false;
    const int pidfd = pidfd_open(pid, 0);
    if (pidfd < 0)
        return false;
    const bool ended = ExecutableName(pid) == programName &&
                       pidfd_send_signal(pidfd, SIGKILL, nullptr, 0) == 0 &&
                       WaitForEnd(pidfd, waitForEnd);
    close(pidfd);
    return ended;
}

ProcessRun RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    SpawnActions spawn;
    if (!workingFolder.empty()) {
        if (const int error =
                posix_spawn_file_actions_addchdir_np(&spawn.actions, workingFolder.c_str()))
            return {-1, OsResult::Failure(error, workingFolder)};
    }
    pid_t child = 0;
    if (const int error =
            posix_spawn(&child, program.c_str(), &spawn.actions, nullptr, argv.data(), environ))
        return {-1, OsResult::Failure(error, program)};
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return {-1, OsResult::LastError(program)};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}};
}

}  // namespace platform
