/*
 * Starts a program with its arguments without waiting for it. The destructor kills the child if it
 * is still running and then waits for it, so it does not outlive the object. On Windows the class
 * keeps the process handle from CreateProcessA; elsewhere it keeps the pid from posix_spawn, which
 * passes on the current environment. running() checks without blocking, and on POSIX it records
 * when the child has been reaped.
 */
#pragma once
// A program started without waiting for it, for tests that need a second process running
// beside them. Ended (and reaped) when the object goes.

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace test_support {

class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
#ifdef _WIN32
        // Each argument is put in double quotes and joined into one command line, so program p
        // with arguments a and b gives "p" "a" "b".
        std::string commandLine = "\"" + program + "\"";
        for (const std::string& argument : arguments)
            commandLine += " \"" + argument + "\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &startup, &started)) {
            CloseHandle(started.hThread);
            process_ = started.hProcess;
            pid_ = static_cast<int>(started.dwProcessId);
        }
#else
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // posix_spawn needs argv to end in a null pointer. The pointers borrow from program and
        // arguments, which stay alive until the call returns.
        argv.push_back(nullptr);
        pid_t child = 0;
        if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0)
            pid_ = child;
#endif
    }
    ~ChildProcess() {
#ifdef _WIN32
        if (process_) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, INFINITE);
            CloseHandle(process_);
        }
#else
        if (running())
            kill(pid_, SIGKILL);
        // Waiting here keeps an ended child that was never reaped from staying behind as a zombie.
        if (pid_ > 0 && !reaped_)
            waitpid(pid_, nullptr, 0);
#endif
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // 0 when the program could not be started.
    int pid() const {
        return pid_;
    }

    bool running() {
#ifdef _WIN32
        return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
#else
        if (pid_ <= 0 || reaped_)
            return false;
        // With WNOHANG, waitpid returns the pid only once the child has ended and been reaped.
        // After that the pid may belong to another process, so reaped_ stops any later kill or
        // wait.
        reaped_ = waitpid(pid_, nullptr, WNOHANG) == pid_;
        return !reaped_;
#endif
    }

private:
    int pid_ = 0;
#ifdef _WIN32
    HANDLE process_ = nullptr;
#else
    bool reaped_ = false;
#endif
};

}  // namespace test_support
