#pragma once
// One web request of the launcher, a GET or a POST, run on a worker thread of its own
// while the calling thread waits with a time limit. The request travels to the worker,
// and the reply back, in a RequestPacket. The worker speaks HTTP/1.1 with the header lines
// that the requests of this program always carry; the process's cookie engine sends the
// cookies of the request's host and files the ones that each response sets, and the
// cookie file (cookie_store.h) keeps those with an expiry.

#include "base/request_packet.h"
#include "platform/http_exchange.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class RequestExchange;

// Requests that end together: Stop ends each one that runs at once (its caller gets the
// empty body) and every one that starts afterwards. The web panel stops its own when it
// closes.
class RequestGroup {
public:
    void Stop();

    // Used by WebRequest: an exchange enters while its caller waits for it; false when the
    // group has stopped.
    bool Enter(RequestExchange* exchange);
    void Leave(RequestExchange* exchange);

private:
    std::mutex mutex_;
    bool stopped_ = false;
    std::vector<RequestExchange*> running_;
};

struct WebRequestOptions {
    std::string method{};      // "GET", "POST" (any case) or empty for GET; others are refused
    std::string proxy{};       // an HTTP proxy; empty (or blanks): a direct connection
    std::string user{};        // for a server that asks; empty (or blanks): none
    std::string password{};    // likewise
    std::string headers{};     // extra header lines, each ended by CR LF
    std::string postData{};    // the body of a POST
    int timeLimitSeconds = 0;  // counted from the start of the request; 0 means 90
    // Receives the raw response headers (CR LF separated, 1024 blanks when they do not
    // fit in 1024 bytes), or nothing when no reply came.
    std::string* responseHeaders = nullptr;
    // Sent as the Cookie line instead of the engine's cookies when not blank; the cookies
    // that the response sets are kept all the same.
    std::string cookie{};
    RequestGroup* group = nullptr;
};

inline constexpr int kDefaultTimeLimitSeconds = 90;

// Runs the request and returns the response body: empty on any failure (no connection,
// refused method, a transfer that does not complete, the time limit, a stopped group),
// whole for any response status. A calling thread with Qt events keeps handling them.
std::string WebRequest(std::string_view address, const WebRequestOptions& options = {});

// What a caller and its worker share: the packet, which holds the request until the
// worker takes it and then the reply, and the caller's word that it waits no longer; the
// worker writes nothing into the packet after that word.
class RequestExchange {
public:
    RequestExchange(base::RequestPacket request, std::chrono::steady_clock::time_point deadline)
        : packet_(std::move(request)), deadline_(deadline) {}

    // The worker's side. The request's fields after its tag, taken out of the packet
    // (which is emptied), or nothing, with the packet left alone, when its first text is
    // not the request tag.
    std::optional<std::vector<std::string>> TakeRequest();
    // Writes the reply form unless the caller has given up; false when it has.
    bool Reply(std::string_view headerText, std::string_view body);
    // The end of the worker's run: it touches nothing of the exchange afterwards.
    void Finish();
    bool Finished();
    platform::HttpInterrupt& TransferInterrupt() { return interrupt_; }
    // The end of the caller's time limit.
    std::chrono::steady_clock::time_point Deadline() const { return deadline_; }

    // The caller's side. Waits until the worker finishes, the deadline passes or the
    // exchange is abandoned; true when the worker finished first.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);
    // Gives up: the worker is interrupted and writes nothing more.
    void Abandon();
    // The packet, for the caller once the worker has finished.
    base::RequestPacket& Packet() { return packet_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    base::RequestPacket packet_;
    const std::chrono::steady_clock::time_point deadline_;
    bool abandoned_ = false;
    bool finished_ = false;
    platform::HttpInterrupt interrupt_;
};

// The worker thread's body: reads the request from the packet, runs it and writes the
// reply form ("Tessiva_OK", the raw header text, the body) into the packet. False, with
// nothing written, for a packet that is not a request, a refused method or an abandoned
// exchange.
bool RequestWorker(RequestExchange& exchange);

// Tag texts of the request and the reply form.
inline constexpr std::string_view kRequestTag = "Tessiva";
inline constexpr std::string_view kReplyTag = "Tessiva_OK";
