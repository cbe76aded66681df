#include "platform/single_instance.h"

#include "support/other_user.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
    // The one under the user's cache folder, when the private folder's name is taken.
    std::string CacheFolder() const {
        return cache_.Path() + "pondrel-" + std::to_string(getuid());
    }
    TestFolder runtime_, temporary_, cache_;
    ScopedVariable runtimeVariable_{"XDG_RUNTIME_DIR", runtime_.Path()};
    ScopedVariable temporaryVariable_{"TMPDIR", temporary_.Path()};
    ScopedVariable cacheVariable_{"XDG_CACHE_HOME", cache_.Path()};
};

TEST_F(SingleInstanceTest, SecondHolderIsRefusedOtherNamesAreNot) {
    EXPECT_EQ(platform::AcquireInstanceLock("Pondrel_Update").state, InstanceLock::kTaken);
    // A second open file description conflicts even within the same process.
    EXPECT_EQ(platform::AcquireInstanceLock("Pondrel_Update").state, InstanceLock::kHeldByOther);
    EXPECT_EQ(platform::AcquireInstanceLock("Pondrel_Zentra").state, InstanceLock::kTaken);
    EXPECT_TRUE(Exists(runtime_.Path() + "Pondrel_Update.lock"));
    EXPECT_FALSE(Exists(PrivateFolder()));
}

TEST_F(SingleInstanceTest, KilledHolderLeavesNoStuckLock) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool taken =
            platform::AcquireInstanceLock("Pondrel_Update").state == InstanceLock::kTaken;
        const char answer = taken ? '1' : '0';
        (void)!write(ready[1], &answer, 1);
        pause();
        _exit(0);
    }
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    EXPECT_EQ(taken, '1');
    EXPECT_EQ(platform::AcquireInstanceLock("Pondrel_Update").state, InstanceLock::kHeldByOther);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(platform::AcquireInstanceLock("Pondrel_Update").state, InstanceLock::kTaken);
}

// A runtime folder that is missing (or is no folder, or refuses the file): the lock lies in a
// private folder made for it, and still keeps a second copy out.
TEST_F(SingleInstanceTest, UnusableRuntimeFolderFallsBackToAPrivateFolder) {
    for (const std::string& runtime : {runtime_.Path() + "missing", runtime_.Path() + "a file"}) {
        SCOPED_TRACE(runtime);
        WriteFile(runtime_.Path() + "a file", "");
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        const std::string name = "Pondrel_" + std::to_string(runtime.size());

        EXPECT_EQ(platform::AcquireInstanceLock(name).state, InstanceLock::kTaken);
        EXPECT_EQ(platform::AcquireInstanceLock(name).state, InstanceLock::kHeldByOther);

        EXPECT_TRUE(Exists(PrivateFolder() + "/" + name + ".lock"));
        struct stat info {};
        ASSERT_EQ(lstat(PrivateFolder().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(info.st_uid, getuid());
    }
    // A private folder left open to others is closed again.
    unsetenv("XDG_RUNTIME_DIR");
    chmod(PrivateFolder().c_str(), 0777);
    EXPECT_EQ(platform::AcquireInstanceLock("Pondrel_Open").state, InstanceLock::kTaken);
    struct stat info {};
    ASSERT_EQ(lstat(PrivateFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// The private folder's name is taken by a link to a folder elsewhere, a file, or (for root,
// who can give it away) a folder of another user: the lock lies in a private folder under
// the user's cache folder instead, and nothing is put in the one taken.
TEST_F(SingleInstanceTest, PrivateFolderTakenByOthersFallsBackToTheCacheFolder) {
    setenv("XDG_RUNTIME_DIR", (runtime_.Path() + "missing").c_str(), 1);
    const TestFolder elsewhere;
    const auto takeLink = [&] { fs::create_directory_symlink(elsewhere.Path(), PrivateFolder()); };
    const auto takeFile = [&] { WriteFile(PrivateFolder(), ""); };
    const auto takeFolder = [&] {
        fs::create_directory(PrivateFolder());
        ASSERT_EQ(chown(PrivateFolder().c_str(), 65534, 65534), 0);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"link", takeLink}, {"file", takeFile}, {"folder of another user", takeFolder}};
    int number = 0;
    for (const auto& [name, take] : cases) {
        SCOPED_TRACE(name);
        const std::string className = "Pondrel_" + std::to_string(++number);
        if (std::string(name) == "folder of another user" && getuid() != 0) {
            std::printf("Skipped the case \"%s\": only root can give a folder away.\n", name);
            continue;
        }
        fs::remove(PrivateFolder());
        take();

        EXPECT_EQ(platform::AcquireInstanceLock(className).state, InstanceLock::kTaken);
        EXPECT_EQ(platform::AcquireInstanceLock(className).state, InstanceLock::kHeldByOther);

        EXPECT_TRUE(Exists(CacheFolder() + "/" + className + ".lock"));
        struct stat info {};
        ASSERT_EQ(lstat(CacheFolder().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
        if (fs::is_directory(fs::symlink_status(PrivateFolder()))) {
            EXPECT_TRUE(fs::is_empty(PrivateFolder()));
        }
    }
}

// No lock at all is said as such, never taken for another copy, and the reason names each
// folder tried and what is wrong with it.
TEST_F(SingleInstanceTest, NoUsableFolderMeansNoLockAndSaysWhy) {
    WriteFile(runtime_.Path() + "a file", "");
    setenv("XDG_RUNTIME_DIR", (runtime_.Path() + "a file").c_str(), 1);
    const TestFolder elsewhere;
    fs::create_directory_symlink(elsewhere.Path(), PrivateFolder());
    WriteFile(CacheFolder(), "");

    const platform::InstanceLockResult result = platform::AcquireInstanceLock("Pondrel_Update");

    EXPECT_EQ(result.state, InstanceLock::kUnavailable);
    EXPECT_EQ(result.reason, runtime_.Path() + "a file：不是文件夹\n" + PrivateFolder() +
                                 "：是符号链接\n" + CacheFolder() + "：不是文件夹");
    EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
}

// Folders that others share or own, as another user really leaves them: a runtime folder
// open to everyone where that user holds the lock's name and listens on its socket, and a
// private folder's name that the user took first. Neither stops this user's lock, and no
// request of this user reaches the other one.
TEST_F(SingleInstanceTest, FoldersOfAnotherUserAreNeverUsed) {
    if (getuid() != 0)
        GTEST_SKIP() << "Skipped: acting as a second user (uid 65534) needs root.";
    const test_support::SharedFolder shared;
    fs::create_directory(shared.path + "runtime");
    ASSERT_EQ(chmod((shared.path + "runtime").c_str(), 01777), 0);
    setenv("XDG_RUNTIME_DIR", (shared.path + "runtime").c_str(), 1);
    setenv("TMPDIR", shared.path.c_str(), 1);
    const std::string privateFolder = shared.path + "pondrel-0";
    test_support::OtherUserProcess takesThePrivateFolder(
        [&](int) { mkdir(privateFolder.c_str(), 0777); });
    test_support::LockAndSocketOfOtherUser waits(shared.path + "runtime", "Pondrel_Zentra");
    ASSERT_TRUE(takesThePrivateFolder.started() && waits.started());

    const platform::InstanceRequestResult sent =
        platform::SendInstanceRequest("Pondrel_Zentra", "search secret");
    EXPECT_EQ(sent.delivery, platform::RequestDelivery::kNoHolder) << sent.reason;
    EXPECT_EQ(platform::AcquireInstanceLock("Pondrel_Zentra").state, InstanceLock::kTaken);

    EXPECT_TRUE(Exists(CacheFolder() + "/Pondrel_Zentra.lock"));
    EXPECT_TRUE(fs::is_empty(privateFolder));
    EXPECT_EQ(waits.Heard(), "");
}

// A runtime folder that is not the user's own private folder is passed over for the private
// folder: open to others, a link to a good folder, or a folder of another user.
TEST_F(SingleInstanceTest, RuntimeFolderMustBeTheUsersOwnAndClosed) {
    const TestFolder good;
    struct Case {
        const char* name;
        std::function<std::string()> make;  // gives the runtime folder
    };
    const Case cases[] = {
        {"open to others",
         [&] {
             fs::create_directory(runtime_.Path() + "open");
             chmod((runtime_.Path() + "open").c_str(), 0755);
             return runtime_.Path() + "open";
         }},
        {"link",
         [&] {
             fs::create_directory_symlink(good.Path(), runtime_.Path() + "link");
             return runtime_.Path() + "link";
         }},
        {"of another user",
         [&] {
             fs::create_directory(runtime_.Path() + "other");
             chmod((runtime_.Path() + "other").c_str(), 0700);
             return chown((runtime_.Path() + "other").c_str(), 65534, 65534) == 0
                        ? runtime_.Path() + "other"
                        : std::string();
         }},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string className = "Pondrel_" + std::to_string(++number);
        const std::string runtime = c.make();
        if (runtime.empty()) {
            std::printf("Skipped the case \"%s\": only root can give a folder away.\n", c.name);
            continue;
        }
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

        EXPECT_EQ(platform::AcquireInstanceLock(className).state, InstanceLock::kTaken);

        EXPECT_TRUE(Exists(PrivateFolder() + "/" + className + ".lock"));
        EXPECT_FALSE(Exists(runtime + "/" + className + ".lock"));
    }
    EXPECT_TRUE(fs::is_empty(good.Path()));
}

// Runs work on a thread of its own while this thread serves the requests it sends.
template <typename Work>
void WhileServing(Work work) {
    std::atomic<bool> done = false;
    std::thread sender([&] {
        work();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    sender.join();
}

// Sends raw bytes to the holder's socket in the given pieces, a moment apart, and gives
// what comes back before the holder closes (empty when it closes without a word).
std::string SendPieces(const std::string& socketPath, const std::vector<std::string>& pieces) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return "not connected";
    }
    for (const std::string& piece : pieces) {
        send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    shutdown(fd, SHUT_WR);
    std::string answer;
    char buffer[256];
    for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(got));
    close(fd);
    return answer;
}

// The holder answers each request with one line, refuses a line longer than the limit
// without handing it on, takes a line that comes in pieces, and keeps serving after a
// sender that left without a whole line.
TEST_F(SingleInstanceTest, TheHolderAnswersEveryRequestWithOneLine) {
    ASSERT_EQ(platform::AcquireInstanceLock("Pondrel_Zentra").state, InstanceLock::kTaken);
    QObject owner;
    std::vector<std::string> heard;
    ASSERT_TRUE(platform::ListenForInstanceRequests(
        "Pondrel_Zentra", &owner, [&heard](const std::string& request) {
            heard.push_back(request);
            return request == "busy" ? std::string("no time\nnow") : std::string();
        }));
    const std::string longest(platform::kMaxInstanceRequestBytes, 'a');
    struct Case {
        std::string request;
        platform::RequestDelivery delivery;
        std::string reason;
    };
    const Case cases[] = {
        {"show", platform::RequestDelivery::kDone, ""},
        {"busy", platform::RequestDelivery::kRefused, "no time now"},
        {longest, platform::RequestDelivery::kDone, ""},
        {longest + "b", platform::RequestDelivery::kRefused,
         "the request is longer than 8192 bytes"},
    };
    const std::string socketPath = runtime_.Path() + "Pondrel_Zentra.socket";
    std::string gone, pieces;
    WhileServing([&] {
        for (const Case& c : cases) {
            const platform::InstanceRequestResult sent =
                platform::SendInstanceRequest("Pondrel_Zentra", c.request);
            EXPECT_EQ(sent.delivery, c.delivery) << c.request.size();
            EXPECT_EQ(sent.reason, c.reason);
        }
        gone = SendPieces(socketPath, {"hal"});
        pieces = SendPieces(socketPath, {"sea", "rch wx\n"});
    });
    EXPECT_EQ(gone, "");
    EXPECT_EQ(pieces, "done\n");
    EXPECT_EQ(heard, (std::vector<std::string>{"show", "busy", longest, "search wx"}));
}

}  // namespace
