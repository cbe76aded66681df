/*
 * Parses a Content-Range value step by step: trim it, check the unit, split at the slash, read the
 * length (or keep -1 for "*"), then read the part as either "*" or first-last checked against that
 * length.
 */
#include "base/content_range.h"

#include <cctype>
#include <charconv>

namespace base {
namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The whole of text as a decimal count of 64 bits (digits only).
std::optional<std::int64_t> ReadCount(std::string_view text) {
    std::int64_t value = 0;
    // The leading-digit test refuses a sign, which from_chars would accept as a minus; a value
    // beyond 64 bits fails inside from_chars, and trailing text fails the end test.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool StartsWithUnit(std::string_view text) {
    constexpr std::string_view kUnit = "bytes ";
    if (text.size() < kUnit.size())
        return false;
    for (std::size_t i = 0; i < kUnit.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != kUnit[i])
            return false;
    return true;
}

}  // namespace

std::optional<ContentRange> ReadContentRange(std::string_view value) {
    value = Trimmed(value);
    if (!StartsWithUnit(value))
        return std::nullopt;
    // Six is the length of "bytes "; blanks after the unit are trimmed too, but blanks inside the
    // part, as in "0 - 99", make a number fail.
    value = Trimmed(value.substr(6));
    const std::size_t slash = value.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string_view part = value.substr(0, slash);
    const std::string_view length = value.substr(slash + 1);
    ContentRange range;
    if (length != "*") {
        const std::optional<std::int64_t> complete = ReadCount(length);
        if (!complete)
            return std::nullopt;
        range.completeLength = *complete;
    }
    if (part == "*")
        return range.completeLength < 0 ? std::nullopt : std::optional(range);
    const std::size_t dash = part.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const std::optional<std::int64_t> first = ReadCount(part.substr(0, dash));
    const std::optional<std::int64_t> last = ReadCount(part.substr(dash + 1));
    // With "bytes 0-99/100" the part reads 0 and 99 and passes; "0-100/100" fails because the last
    // byte reaches the length. Only first is kept.
    if (!first || !last || *last < *first ||
        (range.completeLength >= 0 && *last >= range.completeLength))
        return std::nullopt;
    range.first = *first;
    return range;
}

}  // namespace base
