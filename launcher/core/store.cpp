/*
 * Implements the store's slot-and-row bookkeeping. Categories and items sit in slots numbered from
 * 1, which indexOf maps to indexes of parallel vectors, while separate Rows vectors hold the
 * display order as slot numbers. Adding takes the first slot with InUse 0 or grows every parallel
 * array by one entry; deleting frees the slot and erases its row. Store's editing operations call
 * changed(), which draws a number from a process-wide atomic counter, so Version() differs after
 * each edit.
 */
#include "launcher/core/store.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

// Slot 1 maps to index 0; slot 0 maps to an index outside every array, so callers must pass slots
// of this store.
std::size_t indexOf(std::int32_t slot) {
    return static_cast<std::size_t>(slot - 1);
}

// The slot a row of a list carries, or 0 when the row does not exist.
std::int32_t slotAtRow(const std::vector<std::int32_t>& rows, std::int32_t row) {
    if (row < 0 || row >= static_cast<std::int32_t>(rows.size()))
        return 0;
    return rows[static_cast<std::size_t>(row)];
}

bool swapRows(std::vector<std::int32_t>& rows, std::int32_t rowA, std::int32_t rowB) {
    // Real slots start at 1, so a slot of 0 from slotAtRow doubles as the test for a missing row.
    if (rowA == rowB || slotAtRow(rows, rowA) == 0 || slotAtRow(rows, rowB) == 0)
        return false;
    std::swap(rows[static_cast<std::size_t>(rowA)], rows[static_cast<std::size_t>(rowB)]);
    return true;
}

std::int32_t firstFreeSlot(const std::vector<std::int32_t>& inUse) {
    // InUse {1,0,1} gives slot 2, the freed one. InUse {1,1} gives slot 3, one past SlotCount,
    // which callers take as the sign to grow the arrays.
    const auto free = std::find(inUse.begin(), inUse.end(), 0);
    return static_cast<std::int32_t>(free - inUse.begin()) + 1;
}

// Puts slot into rows at row, or at the end when row lies past it.
void insertRow(std::vector<std::int32_t>& rows, std::int32_t row, std::int32_t slot) {
    // With three rows, row -1 clamps to 0 (the front) and row 10 clamps to 3 (the end).
    const auto at = std::clamp<std::int32_t>(row, 0, static_cast<std::int32_t>(rows.size()));
    rows.insert(rows.begin() + at, slot);
}

}  // namespace

LaunchItem ItemTable::Item(std::int32_t slot) const {
    const std::size_t i = indexOf(slot);
    return {Names[i], Paths[i], Cmds[i], Scripts[i], Icos[i], Indexes[i]};
}

void ItemTable::SetItem(std::int32_t slot, const LaunchItem& item) {
    const std::size_t i = indexOf(slot);
    Names[i] = item.Name;
    Paths[i] = item.Path;
    Cmds[i] = item.Cmd;
    Scripts[i] = item.Script;
    Icos[i] = item.Ico;
    Indexes[i] = item.Index;
    // Marking the slot live here means reusing a freed slot needs no separate InUse write.
    InUse[i] = 1;
}

std::int32_t ItemTable::AppendSlot(LaunchItem item) {
    Names.push_back(std::move(item.Name));
    Paths.push_back(std::move(item.Path));
    Cmds.push_back(std::move(item.Cmd));
    Scripts.push_back(std::move(item.Script));
    Icos.push_back(std::move(item.Ico));
    Indexes.push_back(item.Index);
    InUse.push_back(1);
    // After the push, the new slot's number equals the array size.
    return SlotCount();
}

std::int32_t ItemTable::SlotAt(std::int32_t row) const {
    return slotAtRow(Rows, row);
}

void ItemTable::Clear() {
    *this = ItemTable();
}

std::int32_t CategoryTable::SlotAt(std::int32_t row) const {
    return slotAtRow(Rows, row);
}

ItemTable& Store::ItemsOf(std::int32_t categorySlot) {
    return Items[indexOf(categorySlot)];
}

const ItemTable& Store::ItemsOf(std::int32_t categorySlot) const {
    return Items[indexOf(categorySlot)];
}

std::int32_t Store::AddCategory(const std::string& name) {
    return InsertCategory(Categories.Count(), name, ItemTable(), 0);
}

std::int32_t Store::InsertCategory(std::int32_t row, const std::string& name, ItemTable items,
                                   std::int32_t itemCount) {
    const std::int32_t slot = firstFreeSlot(Categories.InUse);
    // firstFreeSlot returned SlotCount()+1, so every category array and Items grows by one entry
    // together to keep a single index valid across all of them.
    if (slot > Categories.SlotCount()) {
        Categories.Names.emplace_back();
        Categories.ItemCounts.push_back(0);
        Categories.InUse.push_back(0);
        Items.emplace_back();
    }
    const std::size_t i = indexOf(slot);
    Categories.Names[i] = name;
    Categories.ItemCounts[i] = itemCount;
    Categories.InUse[i] = 1;
    // The given table moves in as it is, so its slots, Rows and InUse keep the caller's numbering.
    Items[i] = std::move(items);
    insertRow(Categories.Rows, row, slot);
    changed();
    return slot;
}

void Store::RenameCategory(std::int32_t categorySlot, const std::string& name) {
    Categories.Names[indexOf(categorySlot)] = name;
    changed();
}

std::int32_t Store::DeleteCategoryRow(std::int32_t row) {
    const std::int32_t slot = Categories.SlotAt(row);
    if (slot == 0)
        return 0;
    const std::size_t i = indexOf(slot);
    Categories.Names[i].clear();
    Categories.ItemCounts[i] = 0;
    Categories.InUse[i] = 0;
    // The ItemTable is emptied but stays in Items, so Items stays aligned with the category slots.
    ItemsOf(slot).Clear();
    Categories.Rows.erase(Categories.Rows.begin() + row);
    changed();
    return slot;
}

bool Store::SwapCategoryRows(std::int32_t rowA, std::int32_t rowB) {
    // changed() runs before the swap is tried, so Version advances even when the swap returns
    // false.
    changed();
    return swapRows(Categories.Rows, rowA, rowB);
}

std::int32_t Store::AddItem(std::int32_t categorySlot, const LaunchItem& item) {
    return InsertItem(categorySlot, static_cast<std::int32_t>(ItemsOf(categorySlot).Rows.size()),
                      item);
}

std::int32_t Store::InsertItem(std::int32_t categorySlot, std::int32_t row,
                               const LaunchItem& item) {
    ItemTable& table = ItemsOf(categorySlot);
    const std::int32_t slot = firstFreeSlot(table.InUse);
    if (slot > table.SlotCount())
        table.AppendSlot(item);
    else
        table.SetItem(slot, item);
    insertRow(table.Rows, row, slot);
    // ItemCounts is kept by hand here and in DeleteItemRow; it is not derived from Rows.
    ++Categories.ItemCounts[indexOf(categorySlot)];
    changed();
    return slot;
}

std::int32_t Store::DeleteItemRow(std::int32_t categorySlot, std::int32_t row) {
    ItemTable& table = ItemsOf(categorySlot);
    const std::int32_t slot = table.SlotAt(row);
    if (slot == 0)
        return 0;
    // SetItem blanks the values but marks the slot live, so the next line must free it again.
    table.SetItem(slot, LaunchItem());
    table.InUse[indexOf(slot)] = 0;
    table.Rows.erase(table.Rows.begin() + row);
    --Categories.ItemCounts[indexOf(categorySlot)];
    changed();
    return slot;
}

bool Store::SwapItemRows(std::int32_t categorySlot, std::int32_t rowA, std::int32_t rowB) {
    changed();
    return swapRows(ItemsOf(categorySlot).Rows, rowA, rowB);
}

void Store::ModifyItem(std::int32_t categorySlot, std::int32_t itemSlot, const LaunchItem& item) {
    ItemsOf(categorySlot).SetItem(itemSlot, item);
    changed();
}

std::uint64_t Store::NewStoreVersion() {
    // The counter is shared by every Store, and its first value is 1.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void Store::changed() {
    version_ = NewStoreVersion();
}
