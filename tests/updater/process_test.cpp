#include "updater/update_flow.h"

#include "platform/process.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

namespace {

TEST(TerminateLauncher, EndsOnlyTheLauncherProgram) {
    const TestFolder folder;
    const pid_t launcher = StartSleeperNamed(folder.Path() + "launcher");
    const pid_t other = StartSleeperNamed(folder.Path() + "launcher-helper");
    ASSERT_GT(launcher, 0);
    ASSERT_GT(other, 0);

    EXPECT_FALSE(TerminateLauncher(other));
    EXPECT_TRUE(TerminateLauncher(launcher));
    EXPECT_EQ(EndOf(launcher), SIGKILL);
    EXPECT_TRUE(StillRuns(other));
    StopChild(other);

    for (const std::int32_t pid : {0, -1, static_cast<std::int32_t>(getpid()), 999999999})
        EXPECT_FALSE(TerminateLauncher(pid)) << pid;
}

TEST(RunAndWait, ReturnsTheExitCode) {
    EXPECT_EQ(platform::RunAndWait("/bin/sh", {"-c", "exit 3"}), 3);
    EXPECT_EQ(platform::RunAndWait("/bin/sh", {"-c", "kill -9 $$"}), -1);
    EXPECT_EQ(platform::RunAndWait("/no/such/program", {}), -1);
}

}  // namespace
