#pragma once
// Servers on loopback for the download tests: a real nginx serving a folder, and a small
// scripted server that answers with canned bytes and can hang up half-way.

#include "support/loopback_nginx.h"

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The download tests' nginx: files from Root(); under /gzip/ the body goes out
// gzip-compressed and chunked (no Content-Length); under /norange/ range requests are
// answered with the whole file (200). The access log has one "uri|range|status|user
// agent|accept encoding|pragma|cache control" line per request.
struct NginxServer : LoopbackNginx {
    NginxServer();
};

// Accepts connections one after another; each gets the next scripted reply, after its
// request headers have been read and recorded. A reply whose bytes are cut short is how a
// server hangs up half-way.
class ScriptedServer {
public:
    explicit ScriptedServer(std::vector<std::string> replies);
    ~ScriptedServer();
    std::string Url(const std::string& path) const;
    std::vector<std::string> Requests() const;

private:
    void Serve();

    int listener_ = -1;
    int port_ = 0;
    std::vector<std::string> replies_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// Field index (from 0) of a line of NginxServer's access log.
std::string LogField(const std::string& line, std::size_t index);
