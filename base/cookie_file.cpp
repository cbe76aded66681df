/*
 * Converts cookies between the file's escaped seven-field lines and the engine's Netscape lines.
 * Each direction parses a line into the shared Cookie struct, drops what does not fit and writes
 * the other form. The two hosts flags are opposite: "0" in the file means TRUE and a leading dot
 * in the engine. Escaping is undone only on file lines and written only into the file.
 */
#include "base/cookie_file.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <utility>

namespace base {
namespace {

constexpr std::size_t kFields = 7;
constexpr std::string_view kHttpOnly = "#HttpOnly_";

enum Field { kDomain, kHostsBelow, kPath, kSecure, kExpiry, kName, kValue };

// Escape works byte by byte. Unescape looks at the next three bytes, so an unknown or lower-case
// form such as "%0a", or a "%" near the end, is kept as it stands; "a%09b" unescapes to a, tab, b.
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
    // There is always at least one part: an empty text gives one empty part, and "a\t\tb" gives
    // three with an empty middle. A text that ends in a line feed gives a last empty line, which
    // then fails the field count.
    for (std::size_t end; (end = text.find(separator)) != std::string_view::npos;) {
        parts.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    parts.push_back(text);
    return parts;
}

// from_chars accepts a leading minus but no plus sign, blanks or trailing text.
std::optional<std::int64_t> WholeNumber(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// A cookie's fields as both forms share them, unescaped.
struct Cookie {
    std::string domain;
    bool hostsBelow = false;
    std::string path;
    bool secure = false;
    std::int64_t expiry = 0;
    std::string name;
    std::string value;
};

std::optional<Cookie> CookieOfFileLine(std::string_view line, std::int64_t now) {
    if (line.ends_with('\r'))
        line.remove_suffix(1);  // a file saved with CR LF line ends
    const std::vector<std::string_view> fields = Split(line, '\t');
    // Any field count but seven leaves no expiry, so the line is skipped; an expiry at or before
    // now is skipped too, which covers 0 whenever now is 0 or more.
    const auto expiry = fields.size() == kFields ? WholeNumber(fields[kExpiry]) : std::nullopt;
    if (!expiry || *expiry <= now)
        return std::nullopt;
    Cookie cookie{Unescape(fields[kDomain]),
                  fields[kHostsBelow] == "0",
                  Unescape(fields[kPath]),
                  fields[kSecure] == "1",
                  *expiry,
                  Unescape(fields[kName]),
                  Unescape(fields[kValue])};
    // The engine reads a line that begins with "#" as a comment, and splits at every tab.
    const bool fits = !cookie.domain.empty() && !cookie.domain.starts_with('#') &&
                      !cookie.domain.starts_with('.') && cookie.path.starts_with('/') &&
                      !cookie.name.empty() && !HasControlCharacter(cookie.domain) &&
                      !HasControlCharacter(cookie.path) && !HasControlCharacter(cookie.name) &&
                      !HasControlCharacter(cookie.value);
    return fits ? std::optional(cookie) : std::nullopt;
}

std::optional<Cookie> CookieOfEngineLine(std::string_view line) {
    // The prefix is dropped before splitting; the file form has no field for it.
    if (line.starts_with(kHttpOnly))
        line.remove_prefix(kHttpOnly.size());
    const std::vector<std::string_view> fields = Split(line, '\t');
    const auto expiry = fields.size() == kFields ? WholeNumber(fields[kExpiry]) : std::nullopt;
    if (!expiry)
        return std::nullopt;
    std::string_view domain = fields[kDomain];
    // The dot is dropped because the file's domain has none; the hosts flag comes from the second
    // field alone.
    if (domain.starts_with('.'))
        domain.remove_prefix(1);
    return Cookie{std::string(domain),
                  fields[kHostsBelow] == "TRUE",
                  std::string(fields[kPath]),
                  fields[kSecure] == "TRUE",
                  *expiry,
                  std::string(fields[kName]),
                  std::string(fields[kValue])};
}

}  // namespace

std::vector<std::string> EngineCookieLines(std::string_view fileText, std::int64_t now) {
    std::vector<std::string> lines;
    for (const std::string_view line : Split(fileText, '\n')) {
        const std::optional<Cookie> c = CookieOfFileLine(line, now);
        if (!c)
            continue;
        // Example: a cookie of example.com for the hosts below, path /, not secure, expiry
        // 2000000000, id=x gives ".example.com", TRUE, /, FALSE, 2000000000, id, x joined by tabs.
        lines.push_back((c->hostsBelow ? "." : "") + c->domain + '\t' +
                        (c->hostsBelow ? "TRUE" : "FALSE") + '\t' + c->path + '\t' +
                        (c->secure ? "TRUE" : "FALSE") + '\t' + std::to_string(c->expiry) + '\t' +
                        c->name + '\t' + c->value);
    }
    return lines;
}

std::string CookieFileText(const std::vector<std::string>& engineLines, std::int64_t now) {
    std::string text;
    for (const std::string& line : engineLines) {
        const std::optional<Cookie> c = CookieOfEngineLine(line);
        // An empty domain here also covers a domain field of just ".".
        if (!c || c->expiry <= now || c->domain.empty())
            continue;  // a session cookie (expiry 0), an expired one, or no cookie
        text += Escape(c->domain) + '\t' + (c->hostsBelow ? "0" : "1") + '\t' + Escape(c->path) +
                '\t' + (c->secure ? "1" : "0") + '\t' + std::to_string(c->expiry) + '\t' +
                Escape(c->name) + '\t' + Escape(c->value) + '\n';
    }
    return text;
}

}  // namespace base
