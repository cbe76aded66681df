#include "launcher/items/search/item_search.h"

#include "launcher/core/store.h"
#include "launcher/core/usage_counts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kMaxPartLength = std::numeric_limits<std::uint16_t>::max();

std::string_view cut(std::string_view text) {
    return text.substr(0, kMaxPartLength);
}

// The bytes the packed texts of the store's items take at most: the initials are never
// longer than the name, the file name never longer than the path.
std::size_t packedTextBound(const Store& store, std::size_t& items) {
    std::size_t bytes = 0;
    items = 0;
    for (const std::int32_t categorySlot : store.Categories.Rows) {
        const ItemTable& table = store.ItemsOf(categorySlot);
        for (const std::int32_t itemSlot : table.Rows) {
            const auto at = static_cast<std::size_t>(itemSlot - 1);
            bytes += 2 * std::min(table.Names[at].size(), kMaxPartLength) +
                     std::min(table.Paths[at].size(), kMaxPartLength) + 3;
        }
        items += table.Rows.size();
    }
    return bytes;
}

// Whether text holds part at position at. Queries are a few bytes long: comparing them in
// place costs less than a call for each item.
bool holdsAt(std::string_view text, std::size_t at, std::string_view part) {
    if (at > text.size() || text.size() - at < part.size())
        return false;
    for (std::size_t n = 0; n < part.size(); ++n)
        if (text[at + n] != part[n])
            return false;
    return true;
}

// Where query (not empty) first occurs in text from position from on.
std::size_t findFrom(std::string_view text, std::string_view query, std::size_t from) {
    if (text.size() < query.size())
        return std::string_view::npos;
    const char* const begin = text.data();
    const char* const last = begin + (text.size() - query.size());
    for (const char* at = begin + from; at <= last; ++at) {
        at = static_cast<const char*>(std::memchr(at, query[0], last - at + 1));
        if (!at)
            break;
        if (holdsAt(text, static_cast<std::size_t>(at - begin), query))
            return static_cast<std::size_t>(at - begin);
    }
    return std::string_view::npos;
}

template <typename T>
std::vector<T> inOrder(const std::vector<T>& values, const std::vector<std::uint32_t>& order) {
    std::vector<T> ordered;
    ordered.reserve(order.size());
    for (const std::uint32_t index : order)
        ordered.push_back(values[index]);
    return ordered;
}

}  // namespace

// Among equal matches the items started more often, then more recently, come first; the
// rest keep the list order.
struct ItemSearchIndex::StartedEntry {
    ItemUsage usage;
    std::uint32_t index = 0;

    bool operator<(const StartedEntry& other) const {
        if (usage.count != other.usage.count)
            return usage.count > other.usage.count;
        if (usage.lastStart != other.usage.lastStart)
            return usage.lastStart > other.usage.lastStart;
        return index < other.index;
    }
};

void ItemSearchIndex::Update(const Store& store, const UsageCounts& usage) {
    const Source now{&store, store.Version(), &usage, usage.Version()};
    if (now == source_)
        return;
    build(store, usage);
    source_ = now;
}

void ItemSearchIndex::build(const Store& store, const UsageCounts& usage) {
    lastQuery_.clear();
    lastMatches_.clear();
    std::size_t items = 0;
    texts_.clear();
    texts_.reserve(packedTextBound(store, items));
    entries_.clear();
    entries_.reserve(items);
    hits_.clear();
    hits_.reserve(items);
    std::vector<StartedEntry> started;
    for (const std::int32_t categorySlot : store.Categories.Rows) {
        const ItemTable& table = store.ItemsOf(categorySlot);
        for (std::size_t row = 0; row < table.Rows.size(); ++row) {
            const std::int32_t itemSlot = table.Rows[row];
            const auto at = static_cast<std::size_t>(itemSlot - 1);
            const base::SearchKey key = base::MakeSearchKey(table.Names[at], table.Paths[at]);
            const std::string_view parts[] = {cut(key.name), cut(key.initials), cut(key.fileName)};
            hits_.push_back({categorySlot, itemSlot, static_cast<std::int32_t>(row)});
            entries_.push_back({static_cast<std::uint32_t>(texts_.size()),
                                static_cast<std::uint16_t>(parts[0].size()),
                                static_cast<std::uint16_t>(parts[1].size()),
                                static_cast<std::uint16_t>(parts[2].size())});
            for (const std::string_view part : parts)
                (texts_ += part) += '\n';
            const ItemUsage used = usage.Of(table.Paths[at]);
            if (used.count != 0 || used.lastStart != 0)
                started.push_back({used, static_cast<std::uint32_t>(entries_.size() - 1)});
        }
    }
    orderByUsage(std::move(started));
}

// Moves the started entries to where their usage puts them among the never started ones,
// which keep the list order. Most stores have few started items, so the rest is not sorted.
void ItemSearchIndex::orderByUsage(std::vector<StartedEntry> started) {
    if (started.empty())
        return;
    std::sort(started.begin(), started.end());
    std::vector<bool> moved(entries_.size());
    for (const StartedEntry& entry : started)
        moved[entry.index] = true;
    std::vector<std::uint32_t> order;
    order.reserve(entries_.size());
    const StartedEntry neverStarted{{}, 0};
    auto next = started.begin();
    for (; next != started.end() && *next < neverStarted; ++next)
        order.push_back(next->index);
    for (std::uint32_t index = 0; index < entries_.size(); ++index)
        if (!moved[index])
            order.push_back(index);
    for (; next != started.end(); ++next)
        order.push_back(next->index);
    entries_ = inOrder(entries_, order);
    hits_ = inOrder(hits_, order);
}

inline std::string_view ItemSearchIndex::packed(const Entry& entry) const {
    return {texts_.data() + entry.start,
            entry.nameLength + entry.initialsLength + entry.fileLength + 3u};
}

std::vector<SearchHit> ItemSearchIndex::Find(const std::string& query, std::size_t limit) {
    std::string lowered = base::LowerAscii(query);
    lowered.erase(std::remove(lowered.begin(), lowered.end(), '\n'), lowered.end());
    const bool narrows = !lastQuery_.empty() && lowered.starts_with(lastQuery_);
    std::vector<Match>& matches = spareMatches_;  // keeps its memory from key to key
    matches.clear();
    matches.reserve(narrows ? lastMatches_.size() : entries_.size());
    std::array<std::vector<SearchHit>, 5> byRank;  // None is never kept
    const auto consider = [&](std::uint32_t index, std::size_t at) {
        const Entry& entry = entries_[index];
        const std::string_view text = packed(entry);
        const base::MatchRank found =
            base::RankOccurrence(text, entry.nameLength, entry.initialsLength, lowered, at);
        if (found == base::MatchRank::None)
            return;
        matches.push_back({index, static_cast<std::uint32_t>(at)});
        std::vector<SearchHit>& bucket = byRank[static_cast<std::size_t>(found)];
        if (bucket.size() < limit) {
            bucket.push_back(hits_[index]);
            bucket.back().rank = found;
        }
    };
    if (lowered.empty()) {
        // nothing matches
    } else if (narrows) {
        // The longer query first occurs where the shorter one did when the added letters
        // follow there, and otherwise later: only those entries are searched again.
        const std::string_view added = std::string_view(lowered).substr(lastQuery_.size());
        for (const Match& match : lastMatches_) {
            const std::string_view text = packed(entries_[match.index]);
            const bool followed = holdsAt(text, match.at + lastQuery_.size(), added);
            consider(match.index, followed ? match.at : findFrom(text, lowered, match.at + 1));
        }
    } else {
        for (std::uint32_t index = 0; index < entries_.size(); ++index)
            consider(index, findFrom(packed(entries_[index]), lowered, 0));
    }
    std::swap(lastMatches_, spareMatches_);
    lastQuery_ = lowered;
    std::vector<SearchHit> hits;
    for (const std::vector<SearchHit>& bucket : byRank)
        for (const SearchHit& hit : bucket)
            if (hits.size() < limit)
                hits.push_back(hit);
    return hits;
}
