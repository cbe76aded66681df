/*
 * Builds, once per item, a SearchKey of lower-cased name, pinyin initials and file name, and ranks
 * a query against it. RankMatch packs the three parts with line breaks and passes the query's
 * first occurrence to RankOccurrence, which calls back into HasWordStartMatch for name matches.
 */
#include "base/item_search.h"

#include "base/pinyin_initials.h"

namespace base {
namespace {

bool isAsciiWordByte(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A word starts at the beginning, after a blank or punctuation, and where ASCII letters
// meet other characters ("QQ音乐": "音乐" starts a word).
bool startsWord(std::string_view text, std::size_t at) {
    if (at == 0)
        return true;
    const auto before = static_cast<unsigned char>(text[at - 1]);
    const auto here = static_cast<unsigned char>(text[at]);
    if (before < 0x80 && !isAsciiWordByte(before))
        return true;
    // A meeting of ASCII and non-ASCII starts a word unless here is a UTF-8 continuation byte, so
    // it never splits a character: in "QQ音乐", 'Q' then 0xE9 is a word start.
    return (before < 0x80) != (here < 0x80) && (here & 0xC0) != 0x80;
}

}  // namespace

bool HasWordStartMatch(std::string_view text, std::string_view query, std::size_t first) {
    // Each step searches from one past the last hit, so overlapping occurrences are tried too.
    for (std::size_t at = first; at != std::string_view::npos; at = text.find(query, at + 1))
        if (startsWord(text, at))
            return true;
    return false;
}

std::string LowerAscii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

SearchKey MakeSearchKey(std::string_view name, std::string_view path) {
    SearchKey key{LowerAscii(name), PinyinInitials(name), {}};
    if (key.initials == key.name)
        key.initials.clear();
    std::string_view file = path;
    // Trailing slashes go first, so "/opt/app/" gives "app"; with no slash, npos + 1 wraps to 0
    // and the whole path is kept.
    while (!file.empty() && file.back() == '/')
        file.remove_suffix(1);
    key.fileName = LowerAscii(file.substr(file.find_last_of('/') + 1));
    return key;
}

MatchRank RankMatch(const SearchKey& key, std::string_view query) {
    const std::string packed = key.name + '\n' + key.initials + '\n' + key.fileName + '\n';
    return RankOccurrence(packed, key.name.size(), key.initials.size(), query, packed.find(query));
}

}  // namespace base
