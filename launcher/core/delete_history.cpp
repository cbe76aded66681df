/*
 * Each delete made through here is recorded in deleted_ before Store drops it, and undos pop the
 * records last first. Categories are tracked by ids kept per slot in ids_, and a restored category
 * takes its id back in its new slot.
 */
#include "launcher/core/delete_history.h"

#include <algorithm>
#include <utility>

// Grows ids_ with zeros as needed and gives an id on first ask. lastId_ is incremented before use,
// so ids start at 1 and 0 stays free to mean none.
std::uint64_t& DeleteHistory::idOf(std::int32_t categorySlot) {
    const auto index = static_cast<std::size_t>(categorySlot - 1);
    if (ids_.size() <= index)
        ids_.resize(index + 1, 0);
    if (ids_[index] == 0)
        ids_[index] = ++lastId_;
    return ids_[index];
}

std::int32_t DeleteHistory::DeleteCategoryRow(Store& store, std::int32_t row) {
    const std::int32_t slot = store.Categories.SlotAt(row);
    if (slot == 0)
        return 0;
    std::uint64_t& id = idOf(slot);
    const auto index = static_cast<std::size_t>(slot - 1);
    deleted_.emplace_back(DeletedCategory{id, row, store.Categories.Names[index],
                                          store.ItemsOf(slot), store.Categories.ItemCounts[index]});
    // The record keeps the id. A new category in this slot then gets a fresh id, so item records
    // of the deleted one never land in it.
    id = 0;  // the slot's next category is another one
    return store.DeleteCategoryRow(row);
}

std::int32_t DeleteHistory::DeleteItemRow(Store& store, std::int32_t categorySlot,
                                          std::int32_t row) {
    const ItemTable& items = store.ItemsOf(categorySlot);
    const std::int32_t slot = items.SlotAt(row);
    if (slot == 0)
        return 0;
    deleted_.emplace_back(DeletedItem{idOf(categorySlot), row, items.Item(slot)});
    return store.DeleteItemRow(categorySlot, row);
}

std::optional<DeleteHistory::Undone> DeleteHistory::UndoLast(Store& store) {
    if (deleted_.empty())
        return std::nullopt;
    // The record is popped before it is restored, so an item whose category cannot be found is
    // dropped, not kept for a later undo.
    auto last = std::move(deleted_.back());
    deleted_.pop_back();
    if (auto* category = std::get_if<DeletedCategory>(&last))
        return restore(store, *category);
    return restore(store, std::get<DeletedItem>(last));
}

DeleteHistory::Undone DeleteHistory::restore(Store& store, DeletedCategory& category) {
    // The row is clamped to the list's length: a category deleted at row 5, with 3 categories
    // left, comes back at row 3, the end.
    const std::int32_t row = std::min(category.row, store.Categories.Count());
    const std::int32_t slot =
        store.InsertCategory(row, category.name, std::move(category.items), category.itemCount);
    idOf(slot) = category.id;
    return {Undone::Kind::Category, slot, row};
}

// The item's category is live: had it been deleted after the item, its undo would have come
// first.
std::optional<DeleteHistory::Undone> DeleteHistory::restore(Store& store, const DeletedItem& item) {
    const auto found = std::find(ids_.begin(), ids_.end(), item.categoryId);
    if (found == ids_.end())
        return std::nullopt;
    // Turns the index back into a slot: an id found at index 2 is slot 3.
    const auto slot = static_cast<std::int32_t>(found - ids_.begin()) + 1;
    const auto rows = static_cast<std::int32_t>(store.ItemsOf(slot).Rows.size());
    const std::int32_t row = std::min(item.row, rows);
    store.InsertItem(slot, row, item.item);
    return Undone{Undone::Kind::Item, slot, row};
}
