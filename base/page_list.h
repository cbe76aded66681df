#pragma once
// The web panel's page list: a text cut into members at every "http://", each member made
// into a page address, and one address picked at random.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// The members of a page list text: the texts before, between and after its occurrences of
// "http://". The text after the last occurrence counts only when it is not empty; an empty
// text has no members. Nothing is trimmed: line breaks stay in the members.
std::vector<std::string> CutPageList(std::string_view text);

// The page address of each member: "http://" and the member, or the fallback address for
// an empty member.
std::vector<std::string> PageAddresses(const std::vector<std::string>& members,
                                       std::string_view fallback);

// The number (from 0) of the member to show of count members, each equally likely for a
// seed chosen at random: a generator seeded with seed draws once.
std::size_t PickPage(std::size_t count, std::uint32_t seed);

// The address as a browser reads what it is given: tabs and line breaks anywhere are
// dropped, and blanks and control characters at either end are trimmed.
std::string BrowserAddressText(std::string_view address);

}  // namespace base
