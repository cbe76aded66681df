#include "launcher/items/item_search.h"

#include "launcher/core/store.h"
#include "launcher/core/usage_counts.h"

#include <algorithm>
#include <numeric>

void ItemSearchIndex::Build(const Store& store, const UsageCounts& usage) {
    entries_.clear();
    lastQuery_.clear();
    lastMatches_.clear();
    for (const std::int32_t categorySlot : store.Categories.Rows) {
        const ItemTable& items = store.ItemsOf(categorySlot);
        for (std::size_t row = 0; row < items.Rows.size(); ++row) {
            const std::int32_t itemSlot = items.Rows[row];
            const auto at = static_cast<std::size_t>(itemSlot - 1);
            const ItemUsage used = usage.Of(items.Paths[at]);
            entries_.push_back({{categorySlot, itemSlot, static_cast<std::int32_t>(row)},
                                base::MakeSearchKey(items.Names[at], items.Paths[at]),
                                used.count,
                                used.lastStart});
        }
    }
}

std::vector<SearchHit> ItemSearchIndex::Find(const std::string& query, std::size_t limit) {
    const std::string lowered = base::LowerAscii(query);
    const bool narrows = !lastQuery_.empty() && lowered.starts_with(lastQuery_);
    std::vector<std::uint32_t> candidates;
    if (narrows) {
        candidates.swap(lastMatches_);
    } else {
        candidates.resize(entries_.size());
        std::iota(candidates.begin(), candidates.end(), 0u);
    }
    lastMatches_.clear();
    for (const std::uint32_t index : candidates) {
        Entry& entry = entries_[index];
        entry.hit.rank = base::RankMatch(entry.key, lowered);
        if (entry.hit.rank != base::MatchRank::None)
            lastMatches_.push_back(index);
    }
    lastQuery_ = lowered;

    std::vector<std::uint32_t> best = lastMatches_;
    const auto better = [this](std::uint32_t a, std::uint32_t b) {
        const Entry& x = entries_[a];
        const Entry& y = entries_[b];
        if (x.hit.rank != y.hit.rank)
            return x.hit.rank < y.hit.rank;
        if (x.count != y.count)
            return x.count > y.count;
        if (x.lastStart != y.lastStart)
            return x.lastStart > y.lastStart;
        return a < b;
    };
    const std::size_t shown = std::min(limit, best.size());
    std::partial_sort(best.begin(), best.begin() + static_cast<std::ptrdiff_t>(shown), best.end(),
                      better);
    std::vector<SearchHit> hits;
    hits.reserve(shown);
    for (std::size_t i = 0; i < shown; ++i)
        hits.push_back(entries_[best[i]].hit);
    return hits;
}
