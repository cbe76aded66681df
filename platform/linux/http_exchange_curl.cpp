#include "platform/http_exchange.h"

#include "platform/linux/curl_cookies.h"
#include "platform/linux/curl_session.h"

#include <memory>

namespace platform {
namespace {

// How long one wait for the network lasts at most before the interrupt is looked at
// again; an interrupt wakes the wait at once, so this only bounds a missed wake-up.
constexpr int kPollMilliseconds = 1000;

// CURL and CURLM are the same type to the compiler: each has a deleter of its own.
struct EasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct LinesDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Multi = std::unique_ptr<CURLM, MultiDeleter>;
using Lines = std::unique_ptr<curl_slist, LinesDeleter>;

// Each header line of each response; a status line starts a new response, so that only
// the final one stays.
size_t CollectHeaderLine(char* data, size_t, size_t size, void* reply) {
    std::string& headers = static_cast<HttpExchangeReply*>(reply)->rawHeaders;
    const std::string_view line(data, size);
    if (line.starts_with("HTTP/"))
        headers.clear();
    headers.append(line);
    return size;
}

size_t CollectBody(char* data, size_t, size_t size, void* reply) {
    std::string& body = static_cast<HttpExchangeReply*>(reply)->body;
    if (body.size() + size > kMaxExchangeBodyBytes)
        return 0;  // ends the transfer with an error
    body.append(data, size);
    return size;
}

// The caller's lines, then empty ones that keep the library from adding its own Accept,
// Expect and Content-Type lines (a line of the caller's with the same name still goes
// out).
Lines HeaderList(const std::vector<std::string>& headerLines) {
    Lines list;
    std::vector<std::string> lines = headerLines;
    lines.insert(lines.end(), {"Accept:", "Expect:", "Content-Type:"});
    for (const std::string& line : lines) {
        curl_slist* longer = curl_slist_append(list.get(), line.c_str());
        if (!longer)
            return nullptr;
        list.release();
        list.reset(longer);
    }
    return list;
}

bool IsPost(const std::string& method) {
    return method.size() == 4 && curl_strnequal(method.c_str(), "POST", 4);
}

// The cookie engine is on for every exchange (an empty file name turns it on without a
// file). Without a cookie text of the caller's it is the shared engine; with one, the
// exchange has an engine of its own, empty at the start, so that only the caller's text
// goes out (with the cookies set within a redirect), and its cookies go to the shared
// engine afterwards.
void SetCookieOptions(CURL* curl, const std::string& cookie) {
    if (cookie.empty())
        curl_easy_setopt(curl, CURLOPT_SHARE, CookieShare());
    else
        curl_easy_setopt(curl, CURLOPT_COOKIE, cookie.c_str());
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
}

void SetOptions(CURL* curl, const HttpExchangeRequest& request, curl_slist* headers,
                HttpExchangeReply& reply) {
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PORT, static_cast<long>(request.port));
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    if (IsPost(request.method)) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
    }
    // A method in another case goes out as given; the plain ones are left to the library,
    // which turns a POST into a GET where a redirect asks for it.
    if (request.method != "GET" && request.method != "POST")
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, request.agent.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXY, request.proxy.c_str());
    if (!request.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, request.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, request.password.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    SetCookieOptions(curl, request.cookie);
    SetCommonOptions(curl);
    // A name lookup that is still running when the exchange ends is left to finish on its
    // own instead of being waited for.
    curl_easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeLimit.count()));
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CollectHeaderLine);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CollectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
}

}  // namespace

// One transfer on a multi handle of its own, so that an interrupt can wake its wait.
class ExchangeRun {
public:
    ExchangeRun(HttpInterrupt& interrupt, CURLM* multi) : interrupt_(interrupt), multi_(multi) {}

    // Runs the transfer to its end; false when it was interrupted.
    bool Run() {
        int running = 1;
        while (running) {
            if (curl_multi_perform(multi_, &running) != CURLM_OK)
                return true;
            if (running && !Wait())
                return false;
        }
        return true;
    }

private:
    bool Wait() {
        {
            std::lock_guard lock(interrupt_.mutex_);
            if (interrupt_.interrupted_)
                return false;
            interrupt_.waiting_ = multi_;
        }
        curl_multi_poll(multi_, nullptr, 0, kPollMilliseconds, nullptr);
        std::lock_guard lock(interrupt_.mutex_);
        interrupt_.waiting_ = nullptr;
        return !interrupt_.interrupted_;
    }

    HttpInterrupt& interrupt_;
    CURLM* multi_;
};

void HttpInterrupt::Interrupt() {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
    if (waiting_)
        curl_multi_wakeup(static_cast<CURLM*>(waiting_));
}

HttpExchangeReply HttpExchange(const HttpExchangeRequest& request, HttpInterrupt& interrupt) {
    InitialiseCurlOnce();
    HttpExchangeReply reply;
    const Easy curl(curl_easy_init());
    const Multi multi(curl_multi_init());
    const Lines headers = HeaderList(request.headerLines);
    if (!curl || !multi || !headers)
        return reply;
    SetOptions(curl.get(), request, headers.get(), reply);
    curl_multi_add_handle(multi.get(), curl.get());
    const bool finished = ExchangeRun(interrupt, multi.get()).Run();
    int left = 0;
    const CURLMsg* message = curl_multi_info_read(multi.get(), &left);
    reply.answered =
        finished && message && message->msg == CURLMSG_DONE && message->data.result == CURLE_OK;
    curl_multi_remove_handle(multi.get(), curl.get());
    if (!request.cookie.empty())
        FileSharedCookies(CookiesOf(curl.get()), false);
    if (!reply.answered)
        reply = {};
    return reply;
}

}  // namespace platform
