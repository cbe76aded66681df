// Ending another process: only a positive pid whose program is the one named.

#include "platform/process.h"
#include "second_process.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace platform {
namespace {

using namespace std::chrono_literals;
using test_support::kProbeName;

// Pids 0 and -1 are refused even with the right name, and a live pid under another program name
// survives. Only the probe's own pid with kProbeName ends it, with a longer wait allowed.
TEST(KillProcessOfProgram, EndsOnlyAPositivePidOfTheNamedProgram) {
    test_support::LockHolder probe(test_support::UniqueClassName());
    ASSERT_TRUE(probe.holding());
    const int pid = probe.process().pid();

    for (const int refused : {0, -1})
        EXPECT_FALSE(KillProcessOfProgram(refused, kProbeName, 1s)) << refused;
    EXPECT_FALSE(KillProcessOfProgram(pid, "launcher", 1s));
    EXPECT_TRUE(probe.process().running());

    EXPECT_TRUE(KillProcessOfProgram(pid, kProbeName, 10s));
    EXPECT_FALSE(probe.process().running());
}

// The exit code comes back as given: 0 with a class name and 3 without one. A program that never
// starts yields -1, and its start error keeps ENOENT.
TEST(RunAndWait, GivesTheExitCodeOrMinusOneWhenNothingStarts) {
    const std::string className = test_support::UniqueClassName();
    EXPECT_EQ(RunAndWait(test_support::kProbeProgram, {className}).exitCode, 0);
    EXPECT_EQ(RunAndWait(test_support::kProbeProgram, {}).exitCode, 3);
    const ProcessRun missing = RunAndWait(test_support::kProbeProgram + ".missing", {className});
    EXPECT_EQ(missing.exitCode, -1);
    EXPECT_EQ(missing.start.errorNumber(), ENOENT);
}

}  // namespace
}  // namespace platform
