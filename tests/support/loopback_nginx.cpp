/*
 * Runs nginx on a loopback port for tests and offers a socket that never answers. The constructor
 * picks a port that nothing listens on, writes nginx.conf for it and spawns nginx inside the
 * temporary folder. TryStart waits until the port accepts or nginx exits, and up to five ports are
 * tried, since another process may take a port between picking and binding. Stop, called by the
 * destructor and on a start timeout, sends SIGTERM and then SIGKILL after three seconds. LogLines
 * rereads access.log until it holds enough lines.
 */
#include "support/loopback_nginx.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QStandardPaths>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A plain connect probe: true once something listens on the port.
bool Accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = Loopback(port);
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

std::string Configuration(int port, const std::string& locations, const std::string& logFormat) {
    // master_process off and daemon off keep nginx as the single spawned process, so process_ is
    // nginx itself for kill and waitpid; relative paths resolve against the -p prefix.
    std::string text = R"(master_process off;
daemon off;
pid nginx.pid;
error_log error.log;
events { worker_connections 64; }
http {
  log_format fields ')" +
                       logFormat + R"(';
  access_log access.log fields;
  client_body_temp_path tmp_body;
  proxy_temp_path tmp_proxy;
  fastcgi_temp_path tmp_fastcgi;
  uwsgi_temp_path tmp_uwsgi;
  scgi_temp_path tmp_scgi;
  server_tokens off;
  types { text/html html; text/plain txt; }
  default_type application/octet-stream;
  server {
    listen 127.0.0.1:PORT;
    root www;
)" + locations + R"(
  }
}
)";
    // Every PORT is replaced, including those inside the test's locations.
    ReplaceAll(text, "PORT", std::to_string(port));
    return text;
}

}  // namespace

int ListenOnFreeLoopbackPort(int& port) {
    // Binding to port 0 lets the kernel choose a free port; getsockname then reads which one it
    // chose.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    listen(fd, 64);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

int UnusedLoopbackPort() {
    int port = 0;
    // The port is free only at this moment and may be taken before nginx binds it; the
    // constructor's retries cover that case.
    close(ListenOnFreeLoopbackPort(port));
    return port;
}

LoopbackNginx::LoopbackNginx(const std::string& locations, const std::string& logFormat) {
    // Clients of this process reach the server directly, whatever proxy the environment names.
    setenv("no_proxy", "127.0.0.1", 1);
    QDir(folder_.path()).mkpath("www");
    // The loop stops after the first success. If all five attempts fail, port_ stays 0 and
    // Started() is false.
    for (int attempt = 0; attempt < 5 && !Started(); ++attempt)
        if (const int port = UnusedLoopbackPort(); TryStart(port, locations, logFormat))
            port_ = port;
}

LoopbackNginx::~LoopbackNginx() {
    Stop();
}

// Asks nginx to end, and ends it when it has not after three seconds.
void LoopbackNginx::Stop() {
    // process_ is 0 when nothing is running, so a second call does nothing.
    if (process_ == 0)
        return;
    kill(process_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // With WNOHANG, waitpid returns 0 while nginx still runs; any other result means it was
    // reaped, which ends the wait.
    while (waitpid(process_, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(process_, SIGKILL);
            waitpid(process_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    process_ = 0;
}

bool LoopbackNginx::TryStart(int port, const std::string& locations, const std::string& logFormat) {
    const std::string prefix = folder_.path().toStdString() + "/";
    // The configuration is rewritten on each attempt with that attempt's port.
    std::ofstream(prefix + "nginx.conf") << Configuration(port, locations, logFormat);
    // Ordinary users often lack /usr/sbin in their PATH.
    QString nginx = QStandardPaths::findExecutable("nginx");
    if (nginx.isEmpty())
        nginx = "/usr/sbin/nginx";
    const std::string program = nginx.toStdString();
    // "-e error.log" sends nginx's startup errors to the folder's log as well.
    std::vector<std::string> words = {program, "-p", prefix, "-c", "nginx.conf", "-e", "error.log"};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output goes to /dev/null, and standard error is duplicated onto it.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int failure =
        posix_spawn(&process_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) {
        process_ = 0;
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        // nginx exited before accepting, so this port failed and the caller tries another.
        if (waitpid(process_, nullptr, WNOHANG) != 0) {
            process_ = 0;
            return false;  // e.g. the port was taken meanwhile
        }
        if (Accepts(port))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // After five seconds without accepting connections, nginx is ended and the attempt counts as
    // failed.
    Stop();
    return false;
}

std::string LoopbackNginx::Root() const {
    return folder_.path().toStdString() + "/www/";
}

std::string LoopbackNginx::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackNginx::LogLines(std::size_t atLeast) const {
    // nginx writes a line once it has finished the request, which may be just after the
    // client has received the last byte.
    std::vector<std::string> lines;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Each pass rereads the whole file; at the deadline, whatever lines exist are returned even if
    // there are fewer than atLeast.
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

SilentServer::SilentServer() {
    // The socket listens but is never accepted from, so the kernel completes up to the backlog of
    // connections and nothing ever answers them.
    listener_ = ListenOnFreeLoopbackPort(port_);
}

SilentServer::~SilentServer() {
    close(listener_);
}

std::string SilentServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}
