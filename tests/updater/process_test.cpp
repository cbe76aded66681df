#include "updater/update_flow.h"

#include "platform/process.h"
#include "test_support.h"

#include <fcntl.h>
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

// A detached program runs on by itself, in its folder, with none of this process's
// descriptors beyond the standard three (a lock it held would outlive this process); one
// that cannot start says why.
TEST(StartDetached, RunsOnInItsFolderWithoutOurDescriptorsOrSaysWhyNot) {
    const TestFolder folder;
    const int inherited = open(folder.Path().c_str(), O_RDONLY);  // kept across exec
    ASSERT_GE(inherited, 3);
    const std::string done = folder.Path() + "done";
    const std::string descriptor = "/proc/$$/fd/" + std::to_string(inherited);
    EXPECT_TRUE(platform::StartDetached(
        "/bin/sh",
        {"-c", "sleep 0.3; pwd > out; if [ -e " + descriptor +
                   " ]; then echo held >> out; else echo free >> out; fi; mv out done"},
        folder.Path()));
    EXPECT_FALSE(std::filesystem::exists(done));  // it did not wait
    for (int tries = 0; tries < 250 && !std::filesystem::exists(done); ++tries)
        usleep(20000);
    close(inherited);
    std::string here = folder.Path();
    here.pop_back();  // pwd names it without the trailing "/"
    EXPECT_EQ(ReadFile(done), here + "\nfree\n");

    const platform::OsResult missing = platform::StartDetached("/no/such/program", {});
    EXPECT_EQ(missing.errorNumber(), ENOENT);
    EXPECT_EQ(missing.subject(), "/no/such/program");
    const platform::OsResult nowhere =
        platform::StartDetached("/bin/sh", {"-c", "exit 0"}, folder.Path() + "missing");
    EXPECT_EQ(nowhere.errorNumber(), ENOENT);
}

}  // namespace
