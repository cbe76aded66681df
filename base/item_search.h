#pragma once
// How well an item matches what the user typed: by its name, by the pinyin initials of a
// Chinese name, then by the file name of its path. Letters compare without case.

#include <cstdint>
#include <string>
#include <string_view>

namespace base {

// Better matches first.
enum class MatchRank : std::uint8_t { Exact, Prefix, WordStart, Substring, Path, None };

// What a search compares of one item, prepared once per item.
struct SearchKey {
    std::string name;      // ASCII letters in lower case
    std::string initials;  // PinyinInitials of the name, empty when they add nothing
    std::string fileName;  // the last part of the path, ASCII letters in lower case
};

SearchKey MakeSearchKey(std::string_view name, std::string_view path);

// ASCII letters in lower case, every other byte as it is.
std::string LowerAscii(std::string_view text);

// The rank of key for a query already passed through LowerAscii; None for no match or an
// empty query.
MatchRank RankMatch(const SearchKey& key, std::string_view loweredQuery);

// The same on the three parts of a key held elsewhere (the search index keeps them packed).
MatchRank RankFields(std::string_view name, std::string_view initials, std::string_view fileName,
                     std::string_view loweredQuery);

}  // namespace base
