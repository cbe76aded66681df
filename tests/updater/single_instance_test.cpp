#include "platform/single_instance.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Each case points the runtime folder at a temporary folder of its own.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid());
        setenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8().constData(), 1);
    }
    QTemporaryDir runtime_;
};

TEST_F(SingleInstanceTest, SecondHolderIsRefusedOtherNamesAreNot) {
    EXPECT_TRUE(platform::AcquireInstanceLock("Pondrel_Update"));
    // A second open file description conflicts even within the same process.
    EXPECT_FALSE(platform::AcquireInstanceLock("Pondrel_Update"));
    EXPECT_TRUE(platform::AcquireInstanceLock("Pondrel_Zentra"));
}

TEST_F(SingleInstanceTest, KilledHolderLeavesNoStuckLock) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const char taken = platform::AcquireInstanceLock("Pondrel_Update") ? '1' : '0';
        (void)!write(ready[1], &taken, 1);
        pause();
        _exit(0);
    }
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    EXPECT_EQ(taken, '1');
    EXPECT_FALSE(platform::AcquireInstanceLock("Pondrel_Update"));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(platform::AcquireInstanceLock("Pondrel_Update"));
}

}  // namespace
