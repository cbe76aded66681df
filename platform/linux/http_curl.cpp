#include "platform/http.h"

#include "platform/linux/curl_session.h"

#include <cctype>
#include <memory>
#include <optional>
#include <string>

namespace platform {
namespace {

// A connection that takes this long is given up; a transfer that moves less than one byte
// a second for this long counts as a failed read.
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kStallSeconds = 60;
// Large socket reads keep the number of system calls per megabyte low.
constexpr long kReceiveBufferBytes = 256 * 1024;

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The value of a header line "Name: value" whose name is lowerName in any letter case,
// without the blanks around it.
std::optional<std::string_view> HeaderValue(std::string_view line, std::string_view lowerName) {
    if (line.size() <= lowerName.size() || line[lowerName.size()] != ':')
        return std::nullopt;
    for (std::size_t i = 0; i < lowerName.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != lowerName[i])
            return std::nullopt;
    std::string_view value = line.substr(lowerName.size() + 1);
    const std::size_t start = value.find_first_not_of(" \t");
    value.remove_prefix(start == std::string_view::npos ? value.size() : start);
    const std::size_t end = value.find_last_not_of(" \t\r\n");
    return value.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// The value of an "Accept-Encoding:" line among the header lines, if there is one.
std::optional<std::string> AcceptedEncoding(const std::vector<std::string>& headerLines) {
    for (const std::string& line : headerLines)
        if (const auto value = HeaderValue(line, "accept-encoding"))
            return std::string(*value);
    return std::nullopt;
}

// One transfer: tells the receiver about the response once, then hands on the body.
class Transfer {
public:
    Transfer(CURL* curl, HttpReceiver& receiver, std::uint64_t maxDecodedBytes)
        : curl_(curl), receiver_(receiver), maxDecodedBytes_(maxDecodedBytes) {}

    // Each header line of each response, its status line first: keeps what the last
    // response says of its range and encoding.
    void Header(std::string_view line) {
        if (line.substr(0, 5) == "HTTP/") {
            contentRange_.reset();
            encoded_ = false;
        } else if (const auto range = HeaderValue(line, "content-range")) {
            contentRange_ = base::ReadContentRange(*range);
        } else if (const auto encoding = HeaderValue(line, "content-encoding")) {
            encoded_ = !encoding->empty() && *encoding != "identity";
        }
    }

    bool Respond() {
        if (!responded_) {
            responded_ = true;
            long status = 0;
            curl_off_t length = -1;
            curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
            curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            stopped_ = !receiver_.OnResponse({static_cast<int>(status), length, contentRange_});
        }
        return !stopped_;
    }

    bool Deliver(std::string_view piece) {
        if (!Respond())
            return false;
        if (encoded_) {
            decodedBytes_ += piece.size();
            tooLarge_ = decodedBytes_ > maxDecodedBytes_;
            if (tooLarge_)
                return false;
        }
        stopped_ = !receiver_.OnBody(piece);
        return !stopped_;
    }

    HttpGetOutcome Finish(CURLcode code) {
        long status = 0;
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
        const std::string cause = errorText_[0] != '\0' ? errorText_ : curl_easy_strerror(code);
        // No final response: nothing came, or a redirect led nowhere.
        if (!responded_ && code != CURLE_OK && (status == 0 || status / 100 == 3))
            return {HttpGetResult::kNotOpened, cause};
        if (tooLarge_)
            return {HttpGetResult::kTooLarge, {}};
        if (!Respond())
            return {HttpGetResult::kStopped, {}};
        if (code != CURLE_OK)
            return {HttpGetResult::kReadFailed, cause};
        return {HttpGetResult::kComplete, {}};
    }

    // Where the library writes what went wrong, in more detail than its error code says.
    char* ErrorText() { return errorText_; }

private:
    CURL* curl_;
    HttpReceiver& receiver_;
    std::uint64_t maxDecodedBytes_;
    std::optional<base::ContentRange> contentRange_;
    bool encoded_ = false;
    std::uint64_t decodedBytes_ = 0;
    bool tooLarge_ = false;
    bool responded_ = false;
    bool stopped_ = false;
    char errorText_[CURL_ERROR_SIZE] = {};
};

size_t ReceiveHeader(char* data, size_t, size_t size, void* transfer) {
    static_cast<Transfer*>(transfer)->Header({data, size});
    return size;
}

size_t WriteBody(char* data, size_t, size_t size, void* transfer) {
    return static_cast<Transfer*>(transfer)->Deliver({data, size}) ? size : 0;
}

void SetOptions(CURL* curl, const HttpGetRequest& request, curl_slist* headers,
                Transfer& transfer) {
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, request.agent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    SetCommonOptions(curl);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &ReceiveHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transfer.ErrorText());
}

}  // namespace

HttpGetOutcome HttpGet(const HttpGetRequest& request, HttpReceiver& receiver) {
    InitialiseCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return {HttpGetResult::kNoSession, {}};
    std::unique_ptr<curl_slist, CurlDeleter> headers;
    for (const std::string& line : request.headerLines) {
        curl_slist* longer = curl_slist_append(headers.get(), line.c_str());
        if (!longer)
            return {HttpGetResult::kNoSession, {}};
        headers.release();
        headers.reset(longer);
    }
    Transfer transfer(curl.get(), receiver, request.maxDecodedBytes);
    SetOptions(curl.get(), request, headers.get(), transfer);
    // Set after the header lines: the line itself is sent, this turns decoding on.
    const std::optional<std::string> encoding = AcceptedEncoding(request.headerLines);
    if (encoding)
        curl_easy_setopt(curl.get(), CURLOPT_ACCEPT_ENCODING, encoding->c_str());
    return transfer.Finish(curl_easy_perform(curl.get()));
}

}  // namespace platform
