#pragma once
// HTTP GET with the body handed over piece by piece as it arrives, for downloads that go
// straight into a file. Redirects are followed; a gzip or deflate content encoding is
// decoded when the request's header lines ask for it (Accept-Encoding).

#include "base/content_range.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A decoded body may grow far beyond what went over the wire: past this many bytes the
// transfer ends (HttpGetResult::kTooLarge).
inline constexpr std::uint64_t kMaxDecodedBodyBytes = std::uint64_t{1} << 30;

struct HttpGetRequest {
    std::string url;
    // The session's agent name, sent as User-Agent unless headerLines carry their own.
    std::string agent;
    // Extra request header lines ("Name: value"), sent as given.
    std::vector<std::string> headerLines;
    std::uint64_t maxDecodedBytes = kMaxDecodedBodyBytes;
};

struct HttpResponseHead {
    int status = 0;
    // The Content-Length of the response, -1 when it has none.
    std::int64_t contentLength = -1;
    // The response's Content-Range, when it has one that reads.
    std::optional<base::ContentRange> contentRange;
};

// Receives one response. Either call may stop the transfer by returning false.
class HttpReceiver {
public:
    virtual ~HttpReceiver() = default;
    // Called once, when the headers of the final response are in (before any body piece).
    virtual bool OnResponse(const HttpResponseHead& head) = 0;
    // Called with each piece of the (decoded) body, in order.
    virtual bool OnBody(std::string_view piece) = 0;
};

enum class HttpGetResult {
    kComplete,    // the whole body was received
    kNoSession,   // the HTTP library could not be set up
    kNotOpened,   // no response: bad address, name not resolved, no connection
    kStopped,     // the receiver returned false
    kReadFailed,  // the connection failed or stalled after the response began
    kTooLarge,    // the decoded body grew beyond the request's maxDecodedBytes
};

struct HttpGetOutcome {
    HttpGetResult result = HttpGetResult::kNotOpened;
    // For kNotOpened and kReadFailed: the cause in the HTTP library's own words (a time-out,
    // too many redirects, a refused connection), for the message the user reads.
    std::string cause;
};

// Runs the request on the calling thread until the body is complete or the transfer ends.
[[nodiscard]] HttpGetOutcome HttpGet(const HttpGetRequest& request, HttpReceiver& receiver);

}  // namespace platform
