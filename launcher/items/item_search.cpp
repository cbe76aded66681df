/*
 * Keeps a flat search index over every item in the store, in category and row order. Build writes
 * each item's name, initials and file name into one shared string, separated by '\n'. Each entry
 * records its offset and the three lengths, and the entries are then sorted by how often and how
 * recently their path was started. Find lowercases the query, ranks every candidate entry and
 * groups the hits by rank. It remembers the matched entries, so a query that extends the previous
 * one only re-ranks those. Build clears that memory.
 */
#include "launcher/items/item_search.h"

#include "launcher/core/store.h"
#include "launcher/core/usage_counts.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Parts are cut to 65535 bytes so that their lengths fit the uint16_t fields of Entry.
constexpr std::size_t kMaxPartLength = std::numeric_limits<std::uint16_t>::max();

std::string_view cut(std::string_view text) {
    return text.substr(0, kMaxPartLength);
}

// order is the item's position in store order; it breaks ties between equal usage, so the sort's
// result never depends on how std::sort orders equal elements.
struct Usage {
    std::int64_t count = 0;
    std::int64_t lastStart = 0;
    std::size_t order = 0;
};

}  // namespace

void ItemSearchIndex::Build(const Store& store, const UsageCounts& usage) {
    entries_.clear();
    texts_.clear();
    lastQuery_.clear();
    lastMatches_.clear();
    std::vector<std::pair<Usage, Entry>> made;
    for (const std::int32_t categorySlot : store.Categories.Rows) {
        const ItemTable& items = store.ItemsOf(categorySlot);
        for (std::size_t row = 0; row < items.Rows.size(); ++row) {
            const std::int32_t itemSlot = items.Rows[row];
            const auto at = static_cast<std::size_t>(itemSlot - 1);
            const base::SearchKey key = base::MakeSearchKey(items.Names[at], items.Paths[at]);
            const std::string_view parts[] = {cut(key.name), cut(key.initials), cut(key.fileName)};
            Entry entry{{categorySlot, itemSlot, static_cast<std::int32_t>(row)},
                        static_cast<std::uint32_t>(texts_.size()),
                        static_cast<std::uint16_t>(parts[0].size()),
                        static_cast<std::uint16_t>(parts[1].size()),
                        static_cast<std::uint16_t>(parts[2].size())};
            // Each part is followed by '\n'. For name "ab", initials "a" and file "x.exe" this
            // appends "ab\na\nx.exe\n", so the next entry starts 11 bytes later.
            for (const std::string_view part : parts)
                (texts_ += part) += '\n';
            const ItemUsage used = usage.Of(items.Paths[at]);
            made.push_back({{used.count, used.lastStart, made.size()}, entry});
        }
    }
    // More starts come first, then the most recent start, then store order. Of two items started 3
    // times each, the one started last comes first.
    std::sort(made.begin(), made.end(), [](const auto& a, const auto& b) {
        if (a.first.count != b.first.count)
            return a.first.count > b.first.count;
        if (a.first.lastStart != b.first.lastStart)
            return a.first.lastStart > b.first.lastStart;
        return a.first.order < b.first.order;
    });
    entries_.reserve(made.size());
    for (const auto& [used, entry] : made)
        entries_.push_back(entry);
}

base::MatchRank ItemSearchIndex::rank(const Entry& entry, std::string_view query) const {
    // The span covers the three parts and the two separators between them, without the trailing
    // '\n'. In the example above that is 2+1+5+2 = 10 bytes, "ab\na\nx.exe".
    const std::string_view all(texts_.data() + entry.start,
                               entry.nameLength + entry.initialsLength + entry.fileLength + 2u);
    if (all.find(query) == std::string_view::npos)
        return base::MatchRank::None;  // the common case, at the cost of one search
    // The fields start at 0, at nameLength+1 and at nameLength+initialsLength+2, skipping each
    // '\n'.
    return base::RankFields(all.substr(0, entry.nameLength),
                            all.substr(entry.nameLength + 1u, entry.initialsLength),
                            all.substr(entry.nameLength + entry.initialsLength + 2u), query);
}

std::vector<SearchHit> ItemSearchIndex::Find(const std::string& query, std::size_t limit) {
    std::string lowered = base::LowerAscii(query);
    // With no '\n' left in the query, a match found in the joined span can never straddle two
    // fields.
    lowered.erase(std::remove(lowered.begin(), lowered.end(), '\n'), lowered.end());
    // Any span that contains the longer query also contains the previous one, so only the earlier
    // matches need checking. An empty previous query forces a full scan.
    const bool narrows = !lastQuery_.empty() && lowered.starts_with(lastQuery_);
    std::vector<std::uint32_t> matches;
    // Buckets are kept in MatchRank order, and within a bucket in the usage order of entries_.
    std::array<std::vector<SearchHit>, 5> byRank;  // None is never kept
    const auto consider = [&](std::uint32_t index) {
        const base::MatchRank found = rank(entries_[index], lowered);
        if (found == base::MatchRank::None)
            return;
        matches.push_back(index);
        std::vector<SearchHit>& bucket = byRank[static_cast<std::size_t>(found)];
        // Each bucket is capped at limit, but matches records every hit, so a later narrowed query
        // starts from the full set.
        if (bucket.size() < limit) {
            bucket.push_back(entries_[index].hit);
            bucket.back().rank = found;
        }
    };
    if (!lowered.empty()) {
        if (narrows) {
            for (const std::uint32_t index : lastMatches_)
                consider(index);
        } else {
            for (std::uint32_t index = 0; index < entries_.size(); ++index)
                consider(index);
        }
    }
    // This is stored even for an empty query, which leaves no matches and so makes the next query
    // scan every entry.
    lastMatches_ = std::move(matches);
    lastQuery_ = lowered;
    std::vector<SearchHit> hits;
    // Buckets are drained in rank order until limit hits are taken.
    for (const std::vector<SearchHit>& bucket : byRank)
        for (const SearchHit& hit : bucket)
            if (hits.size() < limit)
                hits.push_back(hit);
    return hits;
}
