#include "updater/update_flow.h"

#include "platform/process.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace {

// Ended means gone: when TerminateLauncher returns, the launcher has exited (a child of ours
// is then waiting to be reaped), so nothing it holds is still in use.
TEST(TerminateLauncher, EndsOnlyTheLauncherProgramAndWaitsForItsEnd) {
    const TestFolder folder;
    const pid_t launcher = StartSleeperNamed(folder.Path() + "launcher");
    const pid_t other = StartSleeperNamed(folder.Path() + "launcher-helper");
    ASSERT_GT(launcher, 0);
    ASSERT_GT(other, 0);

    EXPECT_FALSE(TerminateLauncher(other));
    EXPECT_TRUE(TerminateLauncher(launcher));
    int status = 0;
    EXPECT_EQ(waitpid(launcher, &status, WNOHANG), launcher);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(StillRuns(other));
    StopChild(other);

    for (const std::int32_t pid : {0, -1, static_cast<std::int32_t>(getpid()), 999999999})
        EXPECT_FALSE(TerminateLauncher(pid)) << pid;
}

TEST(RunAndWait, ReturnsTheExitCodeAndRunsInTheFolderGiven) {
    EXPECT_EQ(platform::RunAndWait("/bin/sh", {"-c", "exit 3"}).exitCode, 3);
    const platform::ProcessRun killed = platform::RunAndWait("/bin/sh", {"-c", "kill -9 $$"});
    EXPECT_EQ(killed.exitCode, -1);
    EXPECT_TRUE(killed.started());
    const platform::ProcessRun missing = platform::RunAndWait("/no/such/program", {});
    EXPECT_EQ(missing.exitCode, -1);
    EXPECT_EQ(missing.start.errorNumber(), ENOENT);
    EXPECT_EQ(missing.start.subject(), "/no/such/program");

    const TestFolder folder;
    const std::string odd = folder.Path() + "a*b? [c]";
    std::filesystem::create_directory(odd);
    EXPECT_EQ(platform::RunAndWait("/bin/sh", {"-c", "pwd > here"}, odd).exitCode, 0);
    EXPECT_EQ(ReadFile(odd + "/here"), odd + "\n");
    const platform::ProcessRun nowhere =
        platform::RunAndWait("/bin/sh", {"-c", "exit 0"}, folder.Path() + "missing");
    EXPECT_EQ(nowhere.exitCode, -1);
    EXPECT_EQ(nowhere.start.errorNumber(), ENOENT);
}

}  // namespace
