#include "updater/update_flow.h"

#include "platform/process.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

extern char** environ;

namespace {

// Starts a copy of sleep under the given file name; the caller waits for it.
pid_t StartSleeper(const std::string& path) {
    std::filesystem::copy_file("/bin/sleep", path);
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("30"), nullptr};
    pid_t pid = 0;
    posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ);
    return pid;
}

// How the child ended: the signal that killed it, 0 when it was still running (it is then
// ended here).
int EndOf(pid_t pid) {
    int status = 0;
    for (int wait = 0; wait < 200; ++wait) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return 0;
}

TEST(TerminateLauncher, EndsOnlyTheLauncherProgram) {
    const TestFolder folder;
    const pid_t launcher = StartSleeper(folder.Path() + "launcher");
    const pid_t other = StartSleeper(folder.Path() + "launcher-helper");
    ASSERT_GT(launcher, 0);
    ASSERT_GT(other, 0);

    EXPECT_FALSE(TerminateLauncher(other));
    EXPECT_TRUE(TerminateLauncher(launcher));
    EXPECT_EQ(EndOf(launcher), SIGKILL);
    EXPECT_EQ(EndOf(other), 0);  // still ran until ended here

    for (const std::int32_t pid : {0, -1, static_cast<std::int32_t>(getpid()), 999999999})
        EXPECT_FALSE(TerminateLauncher(pid)) << pid;
}

TEST(RunAndWait, ReturnsTheExitCode) {
    EXPECT_EQ(platform::RunAndWait("/bin/sh", {"-c", "exit 3"}), 3);
    EXPECT_EQ(platform::RunAndWait("/bin/sh", {"-c", "kill -9 $$"}), -1);
    EXPECT_EQ(platform::RunAndWait("/no/such/program", {}), -1);
}

}  // namespace
