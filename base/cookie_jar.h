#pragma once
// The cookies of the web requests: filed for a host as a response asks, sent back with
// the requests to that host and path, and written to a text file when they carry an expiry
// so that they outlive the run. Times are seconds since 1970-01-01 UTC.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace base {

struct Cookie {
    std::string name;  // may be empty: the cookie is then sent as its value alone
    std::string value;
    std::string domain;       // lower-case, without a leading dot
    bool hostOnly = true;     // sent to that host only, not to the hosts below the domain
    std::string path;         // starts with "/"
    bool secure = false;      // sent over https only
    std::int64_t expiry = 0;  // 0: a session cookie, gone at the end of the run
    std::uint64_t order = 0;  // filing order, kept when a cookie is replaced
};

class CookieJar {
public:
    // Files one cookie for a host: data is the value followed by its attributes
    // ("v; Path=/; Expires=…; Max-Age=…; Domain=…; Secure"), as a Set-Cookie line carries
    // them. A cookie of the same name, domain and path is replaced; one that has already
    // expired removes it. Refused: a Domain that the host does not lie in, and control
    // characters (other than tabs) in the name or the value.
    void File(std::string_view host, std::string_view name, std::string_view data,
              std::int64_t now);

    // The value of the Cookie line for a request to host and path (query allowed), or
    // empty when no cookie goes with it: "a=1; b=2", longer paths first, then in filing
    // order.
    std::string CookieLine(std::string_view host, std::string_view path, bool secure,
                           std::int64_t now) const;

    // The cookies with an expiry that has not passed, one per line.
    std::string PersistentText(std::int64_t now) const;
    // Files the cookies of a text that PersistentText made; lines that do not read are
    // skipped.
    void ReadPersistentText(std::string_view text, std::int64_t now);

    const std::vector<Cookie>& Cookies() const { return cookies_; }

private:
    void Keep(Cookie cookie, std::int64_t now);

    std::vector<Cookie> cookies_;
    std::uint64_t nextOrder_ = 1;
};

}  // namespace base
