#pragma once
// One HTTP/1.1 request sent as the caller composed it, and its whole response, for the
// launcher's web requests. The caller's header lines go out in its order; the library adds
// only Host, User-Agent, the Cookie line and, for a POST, the body's Content-Length.
// Redirects are followed. Another thread can end an exchange at once through its
// HttpInterrupt.
//
// The cookies of every exchange live in one engine for the process (libcurl's, with the
// public suffix list): it reads each response's Set-Cookie lines as browsers do, files them
// under the host that sent that response (the responses of a redirect each under its own),
// refuses a Domain that is a public suffix (com.cn) or lies above the host, and sends each
// request the cookies of its host and path.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

struct HttpExchangeRequest {
    std::string url;  // "http://host/path?query"
    int port = 0;     // 0: the port of the url
    // "GET" or "POST" in any case, sent as given.
    std::string method;
    std::string agent;
    // An HTTP proxy "host[:port]"; empty: connect directly, whatever the environment names.
    std::string proxy;
    // Given to a server that asks for them; an empty user name means none.
    std::string user;
    std::string password;
    // Header lines "Name: value", without line ends.
    std::vector<std::string> headerLines;
    std::string body;  // of a POST
    // The whole exchange, from its start to the last byte of the body.
    std::chrono::milliseconds timeLimit{0};
    // Sent as the Cookie line in place of the engine's cookies when not empty; the cookies
    // that the responses set go to the engine all the same.
    std::string cookie;
};

// Bodies larger than this end the exchange without a reply.
inline constexpr std::uint64_t kMaxExchangeBodyBytes = std::uint64_t{16} << 20;

struct HttpExchangeReply {
    bool answered = false;  // a whole response came
    // The final response's status line and header lines, each ended by CR LF, and the
    // empty line that ends them.
    std::string rawHeaders;
    std::string body;
};

// Ends an exchange that runs on another thread, and any that starts after it.
class HttpInterrupt {
public:
    void Interrupt();

private:
    friend class ExchangeRun;
    std::mutex mutex_;
    bool interrupted_ = false;
    void* waiting_ = nullptr;  // the transfer that waits for the network now, if any
};

[[nodiscard]] HttpExchangeReply HttpExchange(const HttpExchangeRequest& request,
                                             HttpInterrupt& interrupt);

// The engine's cookies are lines of the Netscape cookie-file format (base/cookie_file.h).
// Puts these cookies in place of every cookie the engine holds; lines that do not read as
// a cookie are left out.
void ReplaceExchangeCookies(const std::vector<std::string>& lines);
// Every cookie the engine holds, session cookies too.
std::vector<std::string> ExchangeCookies();

}  // namespace platform
