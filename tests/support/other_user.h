#pragma once
// A real process of another user, for tests of places that users share: forked from the
// test (which must run as root), it drops to kOtherUid, runs its work and then waits to be
// ended. What it reports goes through a pipe back to the test.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace test_support {

// The ordinary user of a Debian system ("nobody").
inline constexpr uid_t kOtherUid = 65534;

// A folder open to every user (mode 1777), as the system's temporary folder is, in /tmp
// (which every user can reach); removed with all it holds. Its path ends in "/".
struct SharedFolder {
    SharedFolder() {
        char pattern[] = "/tmp/launcher-shared-XXXXXX";
        if (mkdtemp(pattern))
            path = std::string(pattern) + "/";
        chmod(pattern, 01777);
    }
    ~SharedFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;
    std::string path;
};

class OtherUserProcess {
public:
    // work runs as kOtherUid and may write what it has to say to the descriptor it is given;
    // the test waits until it has returned. serve, when given, runs after it until the end.
    explicit OtherUserProcess(const std::function<void(int report)>& work,
                              const std::function<void(int report)>& serve = {}) {
        int report[2];
        int done[2];
        if (pipe(report) != 0 || pipe(done) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(report[0]);
            close(done[0]);
            if (setgroups(0, nullptr) != 0 || setresgid(kOtherUid, kOtherUid, kOtherUid) != 0 ||
                setresuid(kOtherUid, kOtherUid, kOtherUid) != 0)
                _exit(1);
            work(report[1]);
            close(done[1]);  // the test goes on
            if (serve)
                serve(report[1]);
            for (;;)
                pause();
        }
        close(report[1]);
        close(done[1]);
        report_ = report[0];
        char ignored;
        started_ = pid_ > 0 && read(done[0], &ignored, 1) == 0;
        close(done[0]);
        fcntl(report_, F_SETFL, O_NONBLOCK);
    }
    ~OtherUserProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (report_ >= 0)
            close(report_);
    }
    OtherUserProcess(const OtherUserProcess&) = delete;
    OtherUserProcess& operator=(const OtherUserProcess&) = delete;

    // True once the work has run as the other user.
    bool started() const { return started_; }
    // What the process has reported so far.
    std::string Reported() {
        std::string text;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(report_, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        return text;
    }

private:
    pid_t pid_ = -1;
    int report_ = -1;
    bool started_ = false;
};

// A user who lies in wait in a folder that others use too: holds the lock file
// className + ".lock" and listens on a socket className + ".socket" open to everyone,
// reporting every byte that anyone sends it.
class LockAndSocketOfOtherUser {
public:
    LockAndSocketOfOtherUser(const std::string& folder, const std::string& className)
        : process_([&](int) { listener_ = Prepare(folder, className); },
                   [this](int report) { Serve(report); }) {}
    bool started() const { return process_.started(); }
    std::string Heard() { return process_.Reported(); }

private:
    static int Prepare(const std::string& folder, const std::string& className) {
        const int lock = open((folder + "/" + className + ".lock").c_str(), O_RDWR | O_CREAT, 0666);
        if (lock < 0 || flock(lock, LOCK_EX) != 0)
            _exit(1);
        const std::string path = folder + "/" + className + ".socket";
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        const int server = socket(AF_UNIX, SOCK_STREAM, 0);
        if (bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            chmod(path.c_str(), 0777) != 0 || listen(server, 8) != 0)
            _exit(1);
        return server;
    }
    void Serve(int report) const {
        for (;;) {
            const int peer = accept(listener_, nullptr, nullptr);
            char buffer[4096];
            ssize_t got = 0;
            while (peer >= 0 && (got = read(peer, buffer, sizeof buffer)) > 0)
                (void)!write(report, buffer, static_cast<std::size_t>(got));
            close(peer);
        }
    }

    int listener_ = -1;  // set in the other user's process
    OtherUserProcess process_;
};

}  // namespace test_support
