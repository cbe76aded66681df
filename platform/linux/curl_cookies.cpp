/*
 * Holds one process-wide libcurl share for cookies and the public suffix list, locked per kind of
 * data by mutexes. Short-lived easy handles attached to that share reach its cookie engine outside
 * any transfer, to file cookie lines or read them all back, and ReplaceExchangeCookies and
 * ExchangeCookies work through such handles.
 */
#include "platform/linux/curl_cookies.h"

#include "platform/http_exchange.h"
#include "platform/linux/curl_session.h"

#include <array>
#include <memory>
#include <mutex>

namespace platform {
namespace {

// One lock for each kind of data the share holds (cookies, the suffix list, the share's own
// bookkeeping), as libcurl asks for them.
std::array<std::mutex, CURL_LOCK_DATA_LAST>& ShareLocks() {
    // Allocated and never freed, so the mutexes outlive static destruction for threads still using
    // the share.
    static auto* locks = new std::array<std::mutex, CURL_LOCK_DATA_LAST>;
    return *locks;
}

void LockShare(CURL*, curl_lock_data data, curl_lock_access, void*) {
    // Shared and exclusive access both take the same mutex, chosen by the kind of data.
    ShareLocks()[static_cast<std::size_t>(data)].lock();
}

void UnlockShare(CURL*, curl_lock_data data, void*) {
    ShareLocks()[static_cast<std::size_t>(data)].unlock();
}

struct EasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// A handle that uses the share, for reaching the shared engine outside a transfer.
std::unique_ptr<CURL, EasyDeleter> SharedEasy() {
    // Null when libcurl cannot make a handle, which callers check; the cookies live in the share,
    // so they outlive this handle.
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (curl)
        curl_easy_setopt(curl.get(), CURLOPT_SHARE, CookieShare());
    return curl;
}

}  // namespace

CURLSH* CookieShare() {
    static CURLSH* const share = [] {
        // Global set-up must come before the share is made, and the lock functions are set before
        // any data is shared.
        InitialiseCurlOnce();
        CURLSH* made = curl_share_init();
        curl_share_setopt(made, CURLSHOPT_LOCKFUNC, &LockShare);
        curl_share_setopt(made, CURLSHOPT_UNLOCKFUNC, &UnlockShare);
        curl_share_setopt(made, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        curl_share_setopt(made, CURLSHOPT_SHARE, CURL_LOCK_DATA_PSL);
        return made;
    }();
    return share;
}

void FileSharedCookies(const std::vector<std::string>& lines, bool replace) {
    const auto curl = SharedEasy();
    if (!curl)
        return;
    // "ALL" empties the engine before the new lines are filed, one option call per line.
    if (replace)
        curl_easy_setopt(curl.get(), CURLOPT_COOKIELIST, "ALL");
    for (const std::string& line : lines)
        curl_easy_setopt(curl.get(), CURLOPT_COOKIELIST, line.c_str());
}

std::vector<std::string> CookiesOf(CURL* curl) {
    curl_slist* list = nullptr;
    std::vector<std::string> lines;
    if (curl_easy_getinfo(curl, CURLINFO_COOKIELIST, &list) != CURLE_OK)
        return lines;
    for (const curl_slist* item = list; item; item = item->next)
        lines.emplace_back(item->data);
    // The list belongs to the caller: its lines are copied before it is freed.
    curl_slist_free_all(list);
    return lines;
}

void ReplaceExchangeCookies(const std::vector<std::string>& lines) {
    FileSharedCookies(lines, true);
}

std::vector<std::string> ExchangeCookies() {
    const auto curl = SharedEasy();
    return curl ? CookiesOf(curl.get()) : std::vector<std::string>();
}

}  // namespace platform
