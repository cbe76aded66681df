/*
 * Byte-wise ASCII text helpers: a lower-cased copy made through LowerByte, a case-blind search
 * that runs std::search with a comparator that folds both sides, and removal of spaces at the ends
 * or everywhere. Only A-Z fold and only the space counts as a blank, so tabs and bytes of 128 and
 * more pass unchanged.
 */
#include "base/ascii_text.h"

#include <algorithm>

namespace base {
namespace {

char LowerByte(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerByte);
    return lower;
}

std::size_t FindIgnoringCase(std::string_view text, std::string_view part, std::size_t from) {
    // A start equal to the size is allowed, so an empty part is found at the very end.
    if (from > text.size())
        return std::string_view::npos;
    const auto found =
        std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), part.begin(),
                    part.end(), [](char a, char b) { return LowerByte(a) == LowerByte(b); });
    // For an empty part std::search returns the start, so the answer is from itself; npos comes
    // only for a non-empty part that is absent.
    return found == text.end() && !part.empty() ? std::string_view::npos
                                                : static_cast<std::size_t>(found - text.begin());
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    return FindIgnoringCase(text, part) != std::string_view::npos;
}

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string RemoveBlanks(std::string_view text) {
    std::string kept;
    std::copy_if(text.begin(), text.end(), std::back_inserter(kept),
                 [](char c) { return c != ' '; });
    return kept;
}

}  // namespace base
