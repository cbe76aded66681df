#include "test_servers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QStandardPaths>

#include <chrono>
#include <fstream>
#include <sstream>

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool Accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = Loopback(port);
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// Binds a listening socket to a free loopback port; returns the socket and sets port.
int ListenOnFreePort(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    listen(fd, 8);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

const char* kConfiguration = R"(master_process off;
daemon off;
pid nginx.pid;
error_log error.log;
events { worker_connections 64; }
http {
  log_format fields '$request_uri|$http_range|$status|$http_user_agent|$http_accept_encoding|'
                    '$http_pragma|$http_cache_control';
  access_log access.log fields;
  client_body_temp_path tmp_body;
  proxy_temp_path tmp_proxy;
  fastcgi_temp_path tmp_fastcgi;
  uwsgi_temp_path tmp_uwsgi;
  scgi_temp_path tmp_scgi;
  default_type application/octet-stream;
  types {}
  server {
    listen 127.0.0.1:PORT;
    root www;
    location /gzip/ { gzip on; gzip_types *; gzip_min_length 0; }
    location /norange/ { max_ranges 0; }
  }
}
)";

// Clients in this process and its children must reach the test servers directly, even when
// the environment names a proxy.
void ReachLoopbackDirectly() {
    setenv("no_proxy", "127.0.0.1", 1);
}

}  // namespace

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

int FreeLoopbackPort() {
    int port = 0;
    close(ListenOnFreePort(port));
    return port;
}

NginxServer::NginxServer() {
    ReachLoopbackDirectly();
    QDir(folder_.path()).mkpath("www");
    for (int attempt = 0; attempt < 5 && !started_; ++attempt)
        started_ = TryStart(FreeLoopbackPort());
}

NginxServer::~NginxServer() {
    process_.terminate();
    if (!process_.waitForFinished(3000))
        process_.kill();
    process_.waitForFinished(3000);
}

bool NginxServer::TryStart(int port) {
    std::string text = kConfiguration;
    text.replace(text.find("PORT"), 4, std::to_string(port));
    const std::string prefix = folder_.path().toStdString() + "/";
    std::ofstream(prefix + "nginx.conf") << text;
    // Ordinary users often lack /usr/sbin in their PATH.
    QString nginx = QStandardPaths::findExecutable("nginx");
    if (nginx.isEmpty())
        nginx = "/usr/sbin/nginx";
    process_.start(nginx,
                   {"-p", QString::fromStdString(prefix), "-c", "nginx.conf", "-e", "error.log"});
    if (!process_.waitForStarted(3000))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (process_.state() != QProcess::Running)
            return false;  // e.g. the port was taken meanwhile
        if (Accepts(port)) {
            port_ = port;
            return true;
        }
        process_.waitForFinished(20);
    }
    return false;
}

std::string NginxServer::Root() const {
    return folder_.path().toStdString() + "/www/";
}

std::string NginxServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> NginxServer::LogLines(std::size_t atLeast) const {
    // nginx writes a line once it has finished the request, which may be just after the
    // client has received the last byte.
    std::vector<std::string> lines;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    do {
        lines.clear();
        std::ifstream log(folder_.path().toStdString() + "/access.log");
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        if (lines.size() >= atLeast)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return lines;
}

ScriptedServer::ScriptedServer(std::vector<std::string> replies) : replies_(std::move(replies)) {
    ReachLoopbackDirectly();
    listener_ = ListenOnFreePort(port_);
    thread_ = std::thread(&ScriptedServer::Serve, this);
}

ScriptedServer::~ScriptedServer() {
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
