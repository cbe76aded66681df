#include "platform/single_instance.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using platform::InstanceLock;

// Sets an environment variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Each case points the runtime folder and the temporary folder at folders of its own.
class SingleInstanceTest : public ::testing::Test {
protected:
    // The private folder that stands in when the runtime folder does not serve.
    std::string PrivateFolder() const {
        return temporary_.Path() + "pondrel-" + std::to_string(getuid());
    }
    TestFolder runtime_, temporary_;
    ScopedVariable runtimeVariable_{"XDG_RUNTIME_DIR", runtime_.Path()};
    ScopedVariable temporaryVariable_{"TMPDIR", temporary_.Path()};
};

TEST_F(SingleInstanceTest, SecondHolderIsRefusedOtherNamesAreNot) {
    EXPECT_EQ(platform::AcquireInstanceLock("Pondrel_Update"), InstanceLock::kTaken);
    // A second open file description conflicts even within the same process.
    EXPECT_EQ(platform::AcquireInstanceLock("Pondrel_Update"), InstanceLock::kHeldByOther);
    EXPECT_EQ(platform::AcquireInstanceLock("Pondrel_Zentra"), InstanceLock::kTaken);
    EXPECT_TRUE(Exists(runtime_.Path() + "Pondrel_Update.lock"));
    EXPECT_FALSE(Exists(PrivateFolder()));
}

TEST_F(SingleInstanceTest, KilledHolderLeavesNoStuckLock) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool taken = platform::AcquireInstanceLock("Pondrel_Update") == InstanceLock::kTaken;
        const char answer = taken ? '1' : '0';
        (void)!write(ready[1], &answer, 1);
        pause();
        _exit(0);
    }
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    EXPECT_EQ(taken, '1');
    EXPECT_EQ(platform::AcquireInstanceLock("Pondrel_Update"), InstanceLock::kHeldByOther);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(platform::AcquireInstanceLock("Pondrel_Update"), InstanceLock::kTaken);
}

// A runtime folder that is missing (or is no folder, or refuses the file): the lock lies in a
// private folder made for it, and still keeps a second copy out.
TEST_F(SingleInstanceTest, UnusableRuntimeFolderFallsBackToAPrivateFolder) {
    for (const std::string& runtime : {runtime_.Path() + "missing", runtime_.Path() + "a file"}) {
        SCOPED_TRACE(runtime);
        WriteFile(runtime_.Path() + "a file", "");
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        const std::string name = "Pondrel_" + std::to_string(runtime.size());

        EXPECT_EQ(platform::AcquireInstanceLock(name), InstanceLock::kTaken);
        EXPECT_EQ(platform::AcquireInstanceLock(name), InstanceLock::kHeldByOther);

        EXPECT_TRUE(Exists(PrivateFolder() + "/" + name + ".lock"));
        struct stat info {};
        ASSERT_EQ(lstat(PrivateFolder().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(info.st_uid, getuid());
    }
    // A private folder left open to others is closed again.
    unsetenv("XDG_RUNTIME_DIR");
    chmod(PrivateFolder().c_str(), 0777);
    EXPECT_EQ(platform::AcquireInstanceLock("Pondrel_Open"), InstanceLock::kTaken);
    struct stat info {};
    ASSERT_EQ(lstat(PrivateFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// No lock at all is said as such, never taken for another copy: the private folder's name
// is taken by a link to a folder elsewhere, a file, or (for root, who can give it away) a
// folder of another user.
TEST_F(SingleInstanceTest, NoUsableFolderMeansNoLock) {
    setenv("XDG_RUNTIME_DIR", (runtime_.Path() + "missing").c_str(), 1);
    const TestFolder elsewhere;
    fs::create_directory_symlink(elsewhere.Path(), PrivateFolder());
    EXPECT_EQ(platform::AcquireInstanceLock("Pondrel_Update"), InstanceLock::kUnavailable);
    EXPECT_TRUE(fs::is_empty(elsewhere.Path()));

    fs::remove(PrivateFolder());
    WriteFile(PrivateFolder(), "");
    EXPECT_EQ(platform::AcquireInstanceLock("Pondrel_Update"), InstanceLock::kUnavailable);

    if (getuid() == 0) {
        fs::remove(PrivateFolder());
        fs::create_directory(PrivateFolder());
        ASSERT_EQ(chown(PrivateFolder().c_str(), 65534, 65534), 0);
        EXPECT_EQ(platform::AcquireInstanceLock("Pondrel_Update"), InstanceLock::kUnavailable);
        EXPECT_TRUE(fs::is_empty(PrivateFolder()));
    }
}

}  // namespace
