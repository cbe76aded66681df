#include "launcher/web/web_request.h"

#include "base/ascii_text.h"
#include "base/request_headers.h"
#include "base/url_parts.h"
#include "launcher/web/cookie_store.h"
#include "platform/clock.h"

#include <QAbstractEventDispatcher>

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>

namespace {

constexpr std::string_view kAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
// A calling thread with Qt events handles them at least this often while it waits.
constexpr auto kEventSlice = std::chrono::milliseconds(10);

// The fields of the request form after its tag, in their order.
enum Field { kUrl, kVerb, kProxy, kUser, kPassword, kHeaders, kPostData, kCookie, kFieldCount };

// Worker threads whose callers stopped waiting for them. They end soon after (their
// transfer is interrupted); each is joined by the next request or when the process ends,
// so that none outlives the program.
class LeftWorkers {
public:
    ~LeftWorkers() {
        std::lock_guard lock(mutex_);
        for (auto& [thread, exchange] : workers_) {
            exchange->Abandon();
            thread.join();
        }
    }

    void Add(std::thread thread, std::shared_ptr<RequestExchange> exchange) {
        std::lock_guard lock(mutex_);
        workers_.emplace_back(std::move(thread), std::move(exchange));
    }

    // Joins the workers that have ended.
    void JoinEnded() {
        std::lock_guard lock(mutex_);
        std::erase_if(workers_, [](auto& worker) {
            if (!worker.second->Finished())
                return false;
            worker.first.join();
            return true;
        });
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<std::thread, std::shared_ptr<RequestExchange>>> workers_;
};

LeftWorkers& leftWorkers() {
    static LeftWorkers workers;
    return workers;
}

base::RequestPacket RequestForm(std::string_view address, const WebRequestOptions& options) {
    base::RequestPacket packet;
    for (const std::string_view text :
         {kRequestTag, address, std::string_view(options.method), std::string_view(options.proxy),
          std::string_view(options.user), std::string_view(options.password),
          std::string_view(options.headers), std::string_view(options.postData),
          std::string_view(options.cookie)})
        packet.WriteText(text);
    return packet;
}

// A text of blanks only counts as none.
std::string UnlessBlank(const std::string& text) {
    return base::RemoveBlanks(text).empty() ? std::string() : text;
}

bool IsGet(std::string_view method) {
    return method.empty() || base::AsciiLower(method) == "get";
}

bool IsPost(std::string_view method) {
    return base::AsciiLower(method) == "post";
}

platform::HttpExchangeRequest ExchangeRequest(const std::vector<std::string>& fields,
                                              std::chrono::steady_clock::time_point deadline) {
    const std::string& address = fields[kUrl];
    const std::string host = base::UrlHost(address, false);
    const std::string path = base::UrlPath(address);
    std::string headers = base::CompleteRequestHeaders(fields[kHeaders], address);
    const bool post = IsPost(fields[kVerb]);
    if (post)
        headers = base::AddPostHeaders(std::move(headers), fields[kPostData]);
    std::vector<std::string> lines = base::HeaderLines(headers);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return {
        .url = "http://" + host + path,
        .port = base::UrlPort(address),
        .method = fields[kVerb].empty() ? "GET" : fields[kVerb],
        .agent = std::string(kAgent),
        .proxy = UnlessBlank(fields[kProxy]),
        .user = UnlessBlank(fields[kUser]),
        .password = UnlessBlank(fields[kPassword]),
        .headerLines = std::move(lines),
        .body = post ? fields[kPostData] : std::string(),
        .timeLimit = std::max(left, std::chrono::milliseconds(1)),
        // The caller's cookie text goes instead of the engine's cookies unless blank.
        .cookie = base::TrimBlanks(fields[kCookie]).empty() ? std::string() : fields[kCookie],
    };
}

// A thread with an event dispatcher has Qt events to handle while it waits.
bool HandlesEvents() {
    return QAbstractEventDispatcher::instance() != nullptr;
}

}  // namespace

void RequestGroup::Stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    for (RequestExchange* exchange : running_)
        exchange->Abandon();
}

bool RequestGroup::Enter(RequestExchange* exchange) {
    std::lock_guard lock(mutex_);
    if (!stopped_)
        running_.push_back(exchange);
    return !stopped_;
}

void RequestGroup::Leave(RequestExchange* exchange) {
    std::lock_guard lock(mutex_);
    std::erase(running_, exchange);
}

std::optional<std::vector<std::string>> RequestExchange::TakeRequest() {
    std::lock_guard lock(mutex_);
    if (packet_.ReadText() != kRequestTag)
        return std::nullopt;
    std::vector<std::string> fields;
    for (int field = 0; field < kFieldCount; ++field)
        fields.push_back(packet_.ReadText());
    packet_.Clear();
    return fields;
}

bool RequestExchange::Reply(std::string_view headerText, std::string_view body) {
    std::lock_guard lock(mutex_);
    if (abandoned_)
        return false;
    packet_.Clear();
    packet_.WriteText(kReplyTag);
    packet_.WriteText(headerText);
    packet_.WriteBytes(body);
    return true;
}

void RequestExchange::Finish() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

bool RequestExchange::Finished() {
    std::lock_guard lock(mutex_);
    return finished_;
}

bool RequestExchange::WaitUntil(std::chrono::steady_clock::time_point deadline) {
    const bool handlesEvents = HandlesEvents();
    std::unique_lock lock(mutex_);
    while (!finished_ && !abandoned_ && std::chrono::steady_clock::now() < deadline) {
        if (!handlesEvents) {
            changed_.wait_until(lock, deadline);
            continue;
        }
        lock.unlock();
        platform::ProcessPendingEvents();
        lock.lock();
        changed_.wait_until(lock,
                            std::min(deadline, std::chrono::steady_clock::now() + kEventSlice));
    }
    return finished_ && !abandoned_;
}

void RequestExchange::Abandon() {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    interrupt_.Interrupt();
    changed_.notify_all();
}

bool RequestWorker(RequestExchange& exchange) {
    const std::optional<std::vector<std::string>> fields = exchange.TakeRequest();
    if (!fields)
        return false;
    const std::string& method = (*fields)[kVerb];
    if (!IsGet(method) && !IsPost(method))
        return false;
    LoadCookieFile();
    const platform::HttpExchangeReply reply = platform::HttpExchange(
        ExchangeRequest(*fields, exchange.Deadline()), exchange.TransferInterrupt());
    SaveCookieFile();  // the engine filed the cookies of every response
    return exchange.Reply(base::FitRawHeaders(reply.rawHeaders), reply.body);
}

std::string WebRequest(std::string_view address, const WebRequestOptions& options) {
    leftWorkers().JoinEnded();
    const int seconds =
        options.timeLimitSeconds > 0 ? options.timeLimitSeconds : kDefaultTimeLimitSeconds;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    auto exchange = std::make_shared<RequestExchange>(RequestForm(address, options), deadline);
    if (options.group && !options.group->Enter(exchange.get()))
        return {};
    std::thread worker([exchange] {
        RequestWorker(*exchange);
        exchange->Finish();
    });
    const bool finished = exchange->WaitUntil(deadline);
    if (options.group)
        options.group->Leave(exchange.get());
    if (!finished) {
        exchange->Abandon();
        leftWorkers().Add(std::move(worker), std::move(exchange));
        if (options.responseHeaders)
            options.responseHeaders->clear();
        return {};
    }
    worker.join();
    base::RequestPacket& packet = exchange->Packet();
    packet.Rewind();
    const std::string tag = packet.ReadText();
    const std::string headerText = packet.ReadText();
    std::string body = packet.ReadBytes();
    if (options.responseHeaders)
        *options.responseHeaders = headerText;
    return tag == kReplyTag ? body : std::string();
}
