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

// Whether query occurs at a word start of text, looking from its occurrence at first on.
bool HasWordStartMatch(std::string_view text, std::string_view query, std::size_t first);

// The same as RankMatch on a key packed as name, initials and file name, each followed by a
// line break (which no query holds), as the search index keeps its keys, given where the
// query first occurs in it (npos: nowhere). Where that occurrence lies tells which part holds
// the query, and one at a part's start is a prefix: only a word start later in the name needs
// another search. Inline: a search calls it for every item that it looks at.
inline MatchRank RankOccurrence(std::string_view packed, std::size_t nameLength,
                                std::size_t initialsLength, std::string_view query,
                                std::size_t at) {
    if (query.empty() || at == std::string_view::npos)
        return MatchRank::None;
    const std::string_view initials = packed.substr(nameLength + 1, initialsLength);
    if (at < nameLength) {
        if ((at == 0 && nameLength == query.size()) || initials == query)
            return MatchRank::Exact;
        if (at == 0 || initials.starts_with(query))
            return MatchRank::Prefix;
        return HasWordStartMatch(packed.substr(0, nameLength), query, at) ? MatchRank::WordStart
                                                                          : MatchRank::Substring;
    }
    // Not in the name: the first occurrence is in the initials or in the file name.
    if (at <= nameLength + initialsLength)
        return at == nameLength + 1
                   ? (initials.size() == query.size() ? MatchRank::Exact : MatchRank::Prefix)
                   : MatchRank::Substring;
    return MatchRank::Path;
}

}  // namespace base
