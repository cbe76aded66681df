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

// The same on a key packed as name, initials and file name, each followed by a line break
// (which no query holds), as the search index keeps its keys, given where the query first
// occurs in it (npos: nowhere).
MatchRank RankOccurrence(std::string_view packed, std::size_t nameLength,
                         std::size_t initialsLength, std::string_view loweredQuery,
                         std::size_t firstOccurrence);

}  // namespace base
