/*
 * Runs loopback servers for the download tests: nginx with extra download locations and a
 * '|'-separated access log, and a scripted server whose own thread takes one connection per canned
 * reply, records its request headers under a mutex, replies and hangs up. The destructor closes
 * the listener so that thread ends and can be joined.
 */
#include "test_servers.h"

#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Every file is plain bytes to the downloads.
constexpr const char* kDownloadLocations = R"(
    types {}
    location /gzip/ { gzip on; gzip_types *; gzip_min_length 0; }
    location /norange/ { max_ranges 0; }
)";

// nginx writes '-' for a header the request lacks.
constexpr const char* kDownloadLogFormat =
    "$request_uri|$http_range|$status|$http_user_agent|$http_accept_encoding|$http_pragma|"
    "$http_cache_control";

}  // namespace

NginxServer::NginxServer() : LoopbackNginx(kDownloadLocations, kDownloadLogFormat) {}

// Steps past index separators, then cuts up to the next one or the line's end: for "a|b|c", index
// 1 gives "b", 2 gives "c", and 3 runs out of separators and gives an empty string.
std::string LogField(const std::string& line, std::size_t index) {
    std::size_t start = 0;
    for (; index > 0 && start != std::string::npos; --index) {
        start = line.find('|', start);
        start = start == std::string::npos ? start : start + 1;
    }
    if (start == std::string::npos)
        return {};
    return line.substr(start, line.find('|', start) - start);
}

ScriptedServer::ScriptedServer(std::vector<std::string> replies) : replies_(std::move(replies)) {
    // Clients in this process and its children reach it directly, whatever proxy the
    // environment names.
    setenv("no_proxy", "127.0.0.1", 1);
    listener_ = ListenOnFreeLoopbackPort(port_);
    thread_ = std::thread(&ScriptedServer::Serve, this);
}

ScriptedServer::~ScriptedServer() {
    // Wakes an accept still waiting, so Serve returns and join does not block.
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
}

std::string ScriptedServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> ScriptedServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void ScriptedServer::Serve() {
    for (const std::string& reply : replies_) {
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0)
            return;
        std::string request;
        char buffer[4096];
        // Reads until the blank line that ends the headers, or until the client closes; a partial
        // request is still recorded.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        shutdown(client, SHUT_RDWR);
        close(client);
    }
}
