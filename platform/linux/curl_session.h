#pragma once
// What the two HTTP clients of the program share: the library's one-time set-up, and the
// options of every transfer (redirects followed up to 10 times, over HTTP and HTTPS only;
// no signals, so that a transfer may run on any thread).

#include <curl/curl.h>

#include <mutex>

namespace platform {

inline void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

inline void SetCommonOptions(CURL* curl) {
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
}

}  // namespace platform
