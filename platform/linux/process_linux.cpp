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
#include <system_error>
#include <thread>
#include <utility>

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

// Starts program with the arguments in workingFolder; child is its pid once it runs. The
// child holds none of this process's descriptors beyond 0, 1 and 2 (a lock, a socket).
OsResult Spawn(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& workingFolder, pid_t& child) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    SpawnActions spawn;
    if (const int error = posix_spawn_file_actions_addclosefrom_np(&spawn.actions, 3))
        return OsResult::Failure(error, program);
    if (!workingFolder.empty()) {
        if (const int error =
                posix_spawn_file_actions_addchdir_np(&spawn.actions, workingFolder.c_str()))
            return OsResult::Failure(error, workingFolder);
    }
    if (const int error =
            posix_spawn(&child, program.c_str(), &spawn.actions, nullptr, argv.data(), environ))
        return OsResult::Failure(error, program);
    return {};
}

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
    pid_t child = 0;
    if (OsResult started = Spawn(program, arguments, workingFolder, child); !started)
        return {-1, std::move(started)};
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return {-1, OsResult::LastError(program)};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}};
}

OsResult StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& workingFolder) {
    pid_t child = 0;
    if (OsResult started = Spawn(program, arguments, workingFolder, child); !started)
        return started;
    // Reaped when it ends, so that no zombie stays while this process runs on.
    try {
        std::thread([child] {
            while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the child stays a zombie until this process ends.
    }
    return {};
}

}  // namespace platform
