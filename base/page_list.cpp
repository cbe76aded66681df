#include "base/page_list.h"

#include <algorithm>
#include <random>

namespace base {
namespace {

constexpr std::string_view kScheme = "http://";

}  // namespace

std::vector<std::string> CutPageList(std::string_view text) {
    std::vector<std::string> members;
    for (std::size_t found; (found = text.find(kScheme)) != std::string_view::npos;) {
        members.emplace_back(text.substr(0, found));
        text.remove_prefix(found + kScheme.size());
    }
    if (!text.empty())
        members.emplace_back(text);
    return members;
}

std::vector<std::string> PageAddresses(const std::vector<std::string>& members,
                                       std::string_view fallback) {
    std::vector<std::string> addresses;
    for (const std::string& member : members)
        addresses.push_back(member.empty() ? std::string(fallback) : std::string(kScheme) + member);
    return addresses;
}

std::size_t PickPage(std::size_t count, std::uint32_t seed) {
    std::minstd_rand generator(seed);
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(generator);
}

std::string BrowserAddressText(std::string_view address) {
    std::string text;
    std::copy_if(address.begin(), address.end(), std::back_inserter(text),
                 [](char c) { return c != '\t' && c != '\r' && c != '\n'; });
    // The unsigned cast keeps bytes from 0x80 up, which are parts of non-ASCII characters, out of
    // the trim.
    const auto isEdge = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    const auto first = std::find_if_not(text.begin(), text.end(), isEdge);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isEdge).base();
    // A text made only of edge characters leaves first at end and last at begin, so it gives an
    // empty string.
    return first < last ? std::string(first, last) : std::string();
}

}  // namespace base
