#pragma once
// Real servers on loopback for the web and download tests: nginx on a free port with the
// locations that a test names, and a server that takes connections and never answers.

#include <QTemporaryDir>

#include <sys/types.h>

#include <string>
#include <vector>

// nginx on a free loopback port, run in the foreground with its configuration, pid and logs
// in a temporary folder. It is started with posix_spawn, not QProcess: QProcess's child runs
// on the memory of the parent (clone with CLONE_VM) and calls functions that the thread
// sanitizer watches, whose record of the starting thread it then spoils; afterwards the
// tool reports races that are not there. Files are served from Root(); locations holds the server
// block's further lines, in which PORT stands for the port. The access log has one line per request
// in the given format.
class LoopbackNginx {
public:
    LoopbackNginx(const std::string& locations, const std::string& logFormat);
    ~LoopbackNginx();
    bool Started() const { return port_ != 0; }
    std::string Root() const;
    // "http://127.0.0.1:PORT" followed by path.
    std::string Url(const std::string& path) const;
    // The access log once it has at least atLeast lines (or after a few seconds).
    std::vector<std::string> LogLines(std::size_t atLeast) const;

private:
    bool TryStart(int port, const std::string& locations, const std::string& logFormat);

    void Stop();

    QTemporaryDir folder_;
    pid_t process_ = 0;
    int port_ = 0;
};

// A loopback port that nothing listens on at the time of the call.
int UnusedLoopbackPort();

// A socket listening on a free loopback port; sets port.
int ListenOnFreeLoopbackPort(int& port);

// Listens on a free loopback port and never accepts: connections are made (by the kernel)
// and never answered.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    std::string Url(const std::string& path) const;

private:
    int listener_ = -1;
    int port_ = 0;
};
