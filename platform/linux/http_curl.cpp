#include "platform/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {
namespace {

// A connection that takes this long is given up; a transfer that moves less than one byte
// a second for this long counts as a failed read.
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kStallSeconds = 60;
// Large socket reads keep the number of system calls per megabyte low.
constexpr long kReceiveBufferBytes = 256 * 1024;

void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The value of an "Accept-Encoding:" line among the header lines, if there is one.
std::optional<std::string> AcceptedEncoding(const std::vector<std::string>& headerLines) {
    constexpr std::string_view kName = "accept-encoding:";
    for (const std::string& line : headerLines) {
        if (line.size() < kName.size())
            continue;
        const bool matches = std::equal(
            kName.begin(), kName.end(), line.begin(),
            [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
        if (matches) {
            const std::size_t start = line.find_first_not_of(' ', kName.size());
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    }
    return std::nullopt;
}

// One transfer: tells the receiver about the response once, then hands on the body.
class Transfer {
public:
    Transfer(CURL* curl, HttpReceiver& receiver) : curl_(curl), receiver_(receiver) {}

    bool Respond() {
        if (!responded_) {
            responded_ = true;
            long status = 0;
            curl_off_t length = -1;
            curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
            curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            stopped_ = !receiver_.OnResponse({static_cast<int>(status), length});
        }
        return !stopped_;
    }

    bool Deliver(std::string_view piece) {
        if (!Respond())
            return false;
        stopped_ = !receiver_.OnBody(piece);
        return !stopped_;
    }

    HttpGetResult Finish(CURLcode code) {
        long status = 0;
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
        // No final response: nothing came, or a redirect led nowhere.
        if (!responded_ && code != CURLE_OK && (status == 0 || status / 100 == 3))
            return HttpGetResult::kNotOpened;
        if (!Respond())
            return HttpGetResult::kStopped;
        return code == CURLE_OK ? HttpGetResult::kComplete : HttpGetResult::kReadFailed;
    }

private:
    CURL* curl_;
    HttpReceiver& receiver_;
    bool responded_ = false;
    bool stopped_ = false;
};

size_t WriteBody(char* data, size_t, size_t size, void* transfer) {
    return static_cast<Transfer*>(transfer)->Deliver({data, size}) ? size : 0;
}

void SetOptions(CURL* curl, const HttpGetRequest& request, curl_slist* headers,
                Transfer& transfer) {
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, request.agent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
}

}  // namespace

HttpGetResult HttpGet(const HttpGetRequest& request, HttpReceiver& receiver) {
    InitialiseCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return HttpGetResult::kNoSession;
    std::unique_ptr<curl_slist, CurlDeleter> headers;
    for (const std::string& line : request.headerLines) {
        curl_slist* longer = curl_slist_append(headers.get(), line.c_str());
        if (!longer)
            return HttpGetResult::kNoSession;
        headers.release();
        headers.reset(longer);
    }
    Transfer transfer(curl.get(), receiver);
    SetOptions(curl.get(), request, headers.get(), transfer);
    // Set after the header lines: the line itself is sent, this turns decoding on.
    const std::optional<std::string> encoding = AcceptedEncoding(request.headerLines);
    if (encoding)
        curl_easy_setopt(curl.get(), CURLOPT_ACCEPT_ENCODING, encoding->c_str());
    return transfer.Finish(curl_easy_perform(curl.get()));
}

}  // namespace platform
