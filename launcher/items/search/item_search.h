#pragma once
// Finding items of every category by what the user types. The index is made from the store
// when a search begins and kept until the store or the usage counts change; each key then
// ranks the items: exact name, name prefix, word start,
// substring, path, and among equal matches the items started more often and more recently
// first, then the list order.

#include "base/item_search.h"

#include <cstdint>
#include <string>
#include <vector>

struct Store;
class UsageCounts;

struct SearchHit {
    std::int32_t categorySlot = 0;
    std::int32_t itemSlot = 0;
    std::int32_t itemRow = 0;  // from 0, in the category's item view
    base::MatchRank rank = base::MatchRank::None;
};

class ItemSearchIndex {
public:
    // Makes the index from the store unless it was made from this store and these counts as
    // they are now.
    void Update(const Store& store, const UsageCounts& usage);
    std::size_t size() const { return entries_.size(); }

    // The best matches, at most limit of them. A query that extends the one before looks
    // only at the items that matched that one: every kind of match of the longer query is
    // also one of the shorter.
    std::vector<SearchHit> Find(const std::string& query, std::size_t limit);

private:
    // The entries lie in the order that breaks ties (most started, latest started, list
    // order), so the matches of each rank come out already in order. Their texts are packed
    // into one buffer: name, initials and file name, each followed by a line break, which no
    // query holds. What a match gives back lies apart (hits_, in the same order), so that
    // a search reads only the entries' places in the buffer.
    struct Entry {
        std::uint32_t start = 0;
        std::uint16_t nameLength = 0;
        std::uint16_t initialsLength = 0;
        std::uint16_t fileLength = 0;
    };
    struct StartedEntry;
    // An entry that matched the last query, and where that query first occurs in its texts.
    struct Match {
        std::uint32_t index = 0;  // into entries_
        std::uint32_t at = 0;
    };
    std::string_view packed(const Entry& entry) const;
    void build(const Store& store, const UsageCounts& usage);
    void orderByUsage(std::vector<StartedEntry> started);

    struct Source {
        const Store* store = nullptr;
        std::uint64_t storeVersion = 0;
        const UsageCounts* usage = nullptr;
        std::uint64_t usageVersion = 0;
        bool operator==(const Source&) const = default;
    };
    Source source_;

    std::vector<Entry> entries_;
    std::vector<SearchHit> hits_;
    std::string texts_;
    std::string lastQuery_;
    std::vector<Match> lastMatches_;  // in entry order
    std::vector<Match> spareMatches_;
};
