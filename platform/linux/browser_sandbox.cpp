#include "platform/browser_sandbox.h"

#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {

bool BrowserSandboxCanRun() {
    if (geteuid() == 0)
        return false;
    // A raw clone, as the sandbox makes its own: the child only ends, which is all that a
    // copy of a threaded process may safely do.
    const long child = syscall(SYS_clone, CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET | SIGCHLD,
                               nullptr, nullptr, nullptr, nullptr);
    if (child == 0)
        _exit(0);
    if (child < 0)
        return false;
    int status = 0;
    while (waitpid(static_cast<pid_t>(child), &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform
