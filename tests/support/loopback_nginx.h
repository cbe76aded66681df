#pragma once
// Real servers on loopback for the web and download tests: nginx on a free port with the
// locations that a test names, and a server that takes connections and never answers.

#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <vector>

// nginx on a free loopback port, run in the foreground with its configuration, pid and logs
// in a temporary folder. Files are served from Root(); locations holds the server block's
// further lines, in which PORT stands for the port. The access log has one line per request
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

    QTemporaryDir folder_;
    QProcess process_;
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
