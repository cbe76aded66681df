#pragma once
// The one cookie store of the process, shared by every web request: cookies filed for a
// host go back with later requests to it, and those with an expiry are kept in a file
// (replaced whole, crash-safe, on each change) so that the next run has them. A write that
// fails leaves the old file whole; the cookies stay in memory and the next cookies filed
// write the file again.

#include "base/request_headers.h"

#include <string>
#include <string_view>
#include <vector>

// The file that keeps the cookies from run to run; the store forgets what it holds and
// reads that file when next used. Until a file is named, cookies last for the run only.
void UseCookieFile(std::string path);

// The cookies for a request to host and path, as the value of a Cookie line; empty when
// there are none.
std::string StoredCookieLine(std::string_view host, std::string_view path);

// Files the cookies of one response from host.
void FileCookies(std::string_view host, const std::vector<base::CookieToFile>& cookies);

// The name of the cookie file in the launcher's data folder. It does not end in ".data",
// so that the store's save, which replaces every "*.data" file, leaves it alone.
inline constexpr const char* kCookieFileName = "cookies.txt";
