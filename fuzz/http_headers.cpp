// The response-header rules of the web request worker on any header text a server sends:
// the room for the raw headers, their lines and the cookies they ask to keep, filed in the
// jar, sent back, and written to and read from the cookie file.

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "base/cookie_date.h"
#include "base/cookie_jar.h"
#include "base/request_headers.h"
#include "base/url_parts.h"
#include "fuzz_support.h"

namespace {

// Request times of the program's life: from 1970 to far beyond any expiry date.
constexpr std::int64_t kLatestNow = std::int64_t{1} << 40;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string address = input.ConsumeRandomLengthString(80);
    const std::int64_t now = input.ConsumeIntegralInRange<std::int64_t>(0, kLatestNow);
    const bool secure = input.ConsumeBool();
    const std::string raw = input.ConsumeRemainingBytesAsString();

    const std::string headers = base::FitRawHeaders(raw);
    fuzz::Require(
        headers.size() < base::kRawHeaderRoom || headers == std::string(base::kRawHeaderRoom, ' '),
        "the raw headers fit their room, or the room stays blank");
    for (const std::string& line : base::HeaderLines(headers))
        fuzz::Require(!line.empty() && line.find("\r\n") == std::string::npos,
                      "a header line is one line");
    (void)base::ParseCookieDate(raw);

    // A response, and so a cookie, comes only from a host with a name.
    const std::string host = base::UrlHost(address, false);
    if (host.empty())
        return 0;
    base::CookieJar jar;
    for (const base::CookieToFile& cookie : base::CookiesToFile(headers))
        jar.File(host, cookie.name, cookie.data, now);
    (void)jar.CookieLine(host, base::UrlPath(address), secure, now);

    const std::string kept = jar.PersistentText(now);
    base::CookieJar reread;
    reread.ReadPersistentText(kept, now);
    fuzz::Require(reread.PersistentText(now) == kept, "the cookie file reads back as written");
    (void)base::CompleteRequestHeaders(raw, address);
    (void)base::AddPostHeaders(raw, address);
    return 0;
}
