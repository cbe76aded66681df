/*
 * Keeps the cookies that servers set and picks the ones that a request sends. File parses a
 * Set-Cookie value into a Cookie, checks its domain against the request host and hands it to Keep,
 * which replaces any cookie with the same name, domain and path and drops expired ones. CookieLine
 * filters cookies_ by host, path, https and expiry and then orders them. PersistentText and
 * ReadPersistentText write and read the lasting cookies as escaped tab-separated lines, and the
 * reading also goes through Keep.
 */
#include "base/cookie_jar.h"

#include "base/ascii_text.h"
#include "base/cookie_date.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace base {
namespace {

// Every attribute of a cookie's data that this jar uses.
struct CookieAttributes {
    std::optional<std::int64_t> expires;  // from Expires
    std::optional<std::int64_t> maxAge;   // from Max-Age, which wins over Expires
    std::string domain;
    std::string path;
    bool secure = false;
};

std::optional<std::int64_t> WholeNumber(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Attributes are split at ';', with keys trimmed and lower-cased and unknown keys ignored. A later
// Expires, Path or Secure overrides an earlier one; Max-Age and Domain override only when their
// value reads.
CookieAttributes ReadAttributes(std::string_view attributes) {
    CookieAttributes read;
    while (!attributes.empty()) {
        const std::size_t end = attributes.find(';');
        const std::string_view attribute = attributes.substr(0, end);
        attributes = end == std::string_view::npos ? "" : attributes.substr(end + 1);
        const std::size_t equals = attribute.find('=');
        const std::string key = AsciiLower(TrimBlanks(attribute.substr(0, equals)));
        const std::string_view value =
            equals == std::string_view::npos ? "" : TrimBlanks(attribute.substr(equals + 1));
        if (key == "expires")
            read.expires = ParseCookieDate(value);
        else if (key == "max-age" && WholeNumber(value))
            read.maxAge = WholeNumber(value);
        else if (key == "domain" && !value.empty())
            read.domain = AsciiLower(value.substr(value[0] == '.' ? 1 : 0));
        else if (key == "path")
            read.path = value;
        else if (key == "secure")
            read.secure = true;
    }
    return read;
}

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // A tab is allowed in names and values here; the file's escaping carries it.
        return (byte < 0x20 && byte != '\t') || byte == 0x7F;
    });
}

bool IsIpAddress(std::string_view host) {
    // Any ':' marks an IPv6 address, and a host made only of digits and dots marks an IPv4 one.
    return host.find(':') != std::string_view::npos ||
           host.find_first_not_of("0123456789.") == std::string_view::npos;
}

// Whether host lies in domain: the domain itself or a host below it.
bool InDomain(std::string_view host, std::string_view domain) {
    // "a.example.com" lies in example.com, but "badexample.com" does not, because the byte before
    // must be a dot; an IP address matches only itself.
    return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                              host[host.size() - domain.size() - 1] == '.' && !IsIpAddress(host));
}

// Whether a host may set a cookie for domain: its own name, or a domain above it that is
// not a whole top level ("example").
bool MaySetDomain(std::string_view host, std::string_view domain) {
    // A domain without a dot, such as "com", is allowed only when it is the host itself.
    return host == domain || (domain.find('.') != std::string_view::npos && InDomain(host, domain));
}

// Whether a request path lies under a cookie's path.
bool OnPath(std::string_view requestPath, std::string_view cookiePath) {
    if (!requestPath.starts_with(cookiePath))
        return false;
    // A cookie path "/docs" matches "/docs" and "/docs/a" but not "/docsx"; "/docs/" matches
    // "/docs/a" through its trailing slash.
    return requestPath.size() == cookiePath.size() || cookiePath.ends_with('/') ||
           requestPath[cookiePath.size()] == '/';
}

// The expiry that the attributes give (0 for a session cookie); a time that has passed is
// held at 1 at the least, so that it never reads as a session cookie. A Max-Age that would
// end after the last time that the file can hold ends at that time.
std::int64_t Expiry(const CookieAttributes& attributes, std::int64_t now) {
    constexpr std::int64_t kLastTime = std::numeric_limits<std::int64_t>::max();
    if (attributes.maxAge) {
        // A Max-Age of 0 or less gives 1, which has already passed, so Keep erases any matching
        // cookie and stores nothing.
        if (*attributes.maxAge <= 0)
            return 1;
        // Comparing against kLastTime - now instead of adding keeps a large Max-Age from
        // overflowing: a Max-Age at the maximum yields kLastTime.
        return *attributes.maxAge > kLastTime - now ? kLastTime : now + *attributes.maxAge;
    }
    return attributes.expires ? std::max<std::int64_t>(*attributes.expires, 1) : 0;
}

bool Expired(const Cookie& cookie, std::int64_t now) {
    return cookie.expiry != 0 && cookie.expiry <= now;
}

// The fields of the file's lines are separated by tabs and the lines by line feeds: "%",
// tabs and line breaks in a field are escaped, so that a path that a server sent with a line
// break in it cannot cut its line in two.
constexpr std::pair<char, std::string_view> kEscapes[] = {
    {'%', "%25"}, {'\t', "%09"}, {'\n', "%0A"}, {'\r', "%0D"}};

std::string Escape(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        const auto* escape = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                          [c](const auto& e) { return e.first == c; });
        if (escape == std::end(kEscapes))
            escaped += c;
        else
            escaped += escape->second;
    }
    return escaped;
}

std::string Unescape(std::string_view text) {
    std::string plain;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::string_view form = text.substr(at, 3);
        const auto* escape = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                          [form](const auto& e) { return e.second == form; });
        if (escape == std::end(kEscapes)) {
            plain += text[at];
        } else {
            plain += escape->first;
            at += 2;
        }
    }
    return plain;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t end; (end = text.find(separator)) != std::string_view::npos;) {
        parts.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    parts.push_back(text);
    return parts;
}

constexpr std::size_t kFileFields = 7;

std::optional<Cookie> CookieOfLine(std::string_view line) {
    const std::vector<std::string_view> fields = Split(line, '\t');
    if (fields.size() != kFileFields)
        return std::nullopt;
    const std::optional<std::int64_t> expiry = WholeNumber(fields[4]);
    // The file's field order is domain, host-only, path, secure, expiry, name, value. An expiry
    // that does not read becomes 0, which the test below refuses.
    Cookie cookie{Unescape(fields[5]), Unescape(fields[6]), Unescape(fields[0]), fields[1] == "1",
                  Unescape(fields[2]), fields[3] == "1",    expiry.value_or(0)};
    if (cookie.domain.empty() || !cookie.path.starts_with('/') || cookie.expiry <= 0 ||
        HasControlCharacter(cookie.name) || HasControlCharacter(cookie.value))
        return std::nullopt;
    return cookie;
}

}  // namespace

void CookieJar::File(std::string_view host, std::string_view name, std::string_view data,
                     std::int64_t now) {
    // The value runs to the first ';' and the attributes follow it. A cookie with neither a name
    // nor a value, or with a control character in either, is ignored.
    const std::size_t end = data.find(';');
    const std::string_view value = TrimBlanks(data.substr(0, end));
    const std::string_view trimmedName = TrimBlanks(name);
    if ((trimmedName.empty() && value.empty()) || HasControlCharacter(trimmedName) ||
        HasControlCharacter(value))
        return;
    const CookieAttributes attributes =
        ReadAttributes(end == std::string_view::npos ? "" : data.substr(end + 1));
    const std::string lowerHost = AsciiLower(host);
    // A Domain that the host may not set drops the whole cookie.
    if (!attributes.domain.empty() && !MaySetDomain(lowerHost, attributes.domain))
        return;
    // Without Domain the cookie is host-only for the request host; a Path that does not start with
    // '/' becomes "/".
    Cookie cookie{std::string(trimmedName),
                  std::string(value),
                  attributes.domain.empty() ? lowerHost : attributes.domain,
                  attributes.domain.empty(),
                  attributes.path.starts_with('/') ? attributes.path : "/",
                  attributes.secure,
                  Expiry(attributes, now)};
    Keep(std::move(cookie), now);
}

void CookieJar::Keep(Cookie cookie, std::int64_t now) {
    const auto same = std::find_if(cookies_.begin(), cookies_.end(), [&](const Cookie& kept) {
        return kept.name == cookie.name && kept.domain == cookie.domain && kept.path == cookie.path;
    });
    // A replacing cookie keeps its predecessor's order, so CookieLine still ranks it by when that
    // name, domain and path were first set; only a new identity takes a fresh number.
    cookie.order = same == cookies_.end() ? nextOrder_++ : same->order;
    if (same != cookies_.end())
        cookies_.erase(same);
    if (!Expired(cookie, now))
        cookies_.push_back(std::move(cookie));
}

std::string CookieJar::CookieLine(std::string_view host, std::string_view path, bool secure,
                                  std::int64_t now) const {
    const std::string lowerHost = AsciiLower(host);
    // The query and fragment are cut off before path matching.
    const std::string_view plainPath = path.substr(0, path.find_first_of("?#"));
    std::vector<const Cookie*> sent;
    for (const Cookie& cookie : cookies_) {
        const bool hostMatches =
            cookie.hostOnly ? lowerHost == cookie.domain : InDomain(lowerHost, cookie.domain);
        if (hostMatches && OnPath(plainPath, cookie.path) && (secure || !cookie.secure) &&
            !Expired(cookie, now))
            sent.push_back(&cookie);
    }
    // Longer paths go first, then older cookies: with a=1 on "/" set before b=2 on "/docs", a
    // request for "/docs/x" sends "b=2; a=1".
    std::sort(sent.begin(), sent.end(), [](const Cookie* a, const Cookie* b) {
        return a->path.size() != b->path.size() ? a->path.size() > b->path.size()
                                                : a->order < b->order;
    });
    std::string line;
    for (const Cookie* cookie : sent) {
        if (!line.empty())
            line += "; ";
        // A nameless cookie sends its value alone.
        line += cookie->name.empty() ? cookie->value : cookie->name + "=" + cookie->value;
    }
    return line;
}

std::string CookieJar::PersistentText(std::int64_t now) const {
    std::string text;
    for (const Cookie& cookie : cookies_) {
        // Session and expired cookies are not written; a host-only cookie writes "1", as the file
        // form expects.
        if (cookie.expiry == 0 || Expired(cookie, now))
            continue;
        text += Escape(cookie.domain) + '\t' + (cookie.hostOnly ? "1" : "0") + '\t' +
                Escape(cookie.path) + '\t' + (cookie.secure ? "1" : "0") + '\t' +
                std::to_string(cookie.expiry) + '\t' + Escape(cookie.name) + '\t' +
                Escape(cookie.value) + '\n';
    }
    return text;
}

void CookieJar::ReadPersistentText(std::string_view text, std::int64_t now) {
    // Lines merge into the kept cookies through Keep, so a file line replaces a cookie with the
    // same name, domain and path; lines that do not read are skipped.
    for (const std::string_view line : Split(text, '\n'))
        if (std::optional<Cookie> cookie = CookieOfLine(line))
            Keep(std::move(*cookie), now);
}

}  // namespace base
