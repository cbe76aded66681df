/*
 * Brings SIGTERM, SIGINT and SIGHUP into the Qt event loop: the signal handler writes one byte
 * into a socket pair, and a notifier on the other end reads it and calls the callback on the
 * owner's thread. If the pair cannot be made, no handler is installed and the signals keep their
 * default action.
 */
#include "platform/termination.h"

#include <QObject>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace platform {
namespace {

int signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: one byte into the pipe wakes the event loop.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

void OnTerminationRequest(QObject* owner, std::function<void()> onRequest) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner,
                     [callback = std::move(onRequest)] {
                         char byte;
                         // Reading the byte drains it, so the notifier does not fire again for the
                         // same signal.
                         [[maybe_unused]] const ssize_t got = ::read(signalPipe[0], &byte, 1);
                         callback();
                     });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls that the signal interrupts instead of failing them with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

}  // namespace platform
