#pragma once
// The share handle that holds the cookie engine of the launcher's web requests and the
// public suffix list it checks domains against.

#include <curl/curl.h>

#include <string>
#include <vector>

namespace platform {

// Made on first use and never freed: worker threads may still use it while the process
// ends.
CURLSH* CookieShare();

// Files cookie lines (the Netscape cookie-file format) in the shared engine, after its
// cookies are all removed when `replace`.
void FileSharedCookies(const std::vector<std::string>& lines, bool replace);

// The cookies of an easy handle's engine (the shared one, when the handle uses the share).
std::vector<std::string> CookiesOf(CURL* curl);

}  // namespace platform
