// The single-instance lock between real processes: the probe program holds it or tries it.

#include "platform/process.h"
#include "platform/single_instance.h"
#include "second_process.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using test_support::kProbeProgram;

// The probe's exit code when it tries the lock and ends at once.
enum ProbeTry { kProbeTook = 0, kProbeRefused = 1 };

TEST(InstanceLock, HeldByAnotherProcessUntilThatProcessEnds) {
    const std::string className = test_support::UniqueClassName();
    {
        test_support::LockHolder holder(className);
        ASSERT_TRUE(holder.holding());
        EXPECT_EQ(AcquireInstanceLock(className).state, InstanceLock::kHeldByOther);
        EXPECT_EQ(RunAndWait(kProbeProgram, {className}).exitCode, kProbeRefused);
        EXPECT_EQ(RunAndWait(kProbeProgram, {className + "_other"}).exitCode, kProbeTook);
    }  // the holder is killed: a lock never outlives its process
    EXPECT_EQ(AcquireInstanceLock(className).state, InstanceLock::kTaken);
    EXPECT_EQ(RunAndWait(kProbeProgram, {className}).exitCode, kProbeRefused);
}

TEST(InstanceLock, ClassNamesThatNameNoLock) {
    for (const std::string name : {"", "a/b"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(AcquireInstanceLock(name).state, InstanceLock::kUnavailable);
    }
}

}  // namespace
}  // namespace platform
