#pragma once
// The categories and their items while the launcher runs.
//
// Categories and items live in slots numbered from 1 that keep their numbers for the whole
// run: a deleted one leaves a free slot (InUse 0) that the next new one takes. Item slots
// are per category. The category list and each item view show rows, and every row carries
// the slot it shows; the row order is the user's order and the order that a save writes.
// Rows count from 0, like the rows of the list widgets, in every part of the model (the
// open category's row and the edited item's row of AppState too); only the files number
// their entries from 1 (store_files.h).
//
// The widgets that show the store (each category slot's item view and the row swappers)
// are not part of it: the UI keeps them in arrays of its own indexed by category slot and
// grows them when AddCategory returns a slot past their end.

#include <cstdint>
#include <string>
#include <vector>

// The six values of one item, handed between the store and the item editor.
struct LaunchItem {
    std::string Name;
    std::string Path;
    std::string Cmd;
    std::string Script;
    std::string Ico;         // the file the icon comes from
    std::int32_t Index = 0;  // icon number in Ico; -1 = the icon of the file's type

    bool operator==(const LaunchItem&) const = default;
};

// The items of one category slot: one entry per item slot in each of the seven arrays.
struct ItemTable {
    std::vector<std::string> Names;
    std::vector<std::string> Paths;
    std::vector<std::string> Cmds;
    std::vector<std::string> Scripts;
    std::vector<std::string> Icos;
    std::vector<std::int32_t> Indexes;
    std::vector<std::int32_t> InUse;  // 1 = live item, 0 = free slot
    // The rows of the category's item view, top to bottom: the item slot that each shows.
    std::vector<std::int32_t> Rows;

    std::int32_t SlotCount() const { return static_cast<std::int32_t>(InUse.size()); }
    LaunchItem Item(std::int32_t slot) const;
    // Writes the six values into an existing slot and marks it live.
    void SetItem(std::int32_t slot, const LaunchItem& item);
    // Appends a new slot holding item; gives its number.
    std::int32_t AppendSlot(LaunchItem item);
    // The item slot that a row shows, or 0 when there is no such row.
    std::int32_t SlotAt(std::int32_t row) const;
    // Removes every slot and row.
    void Clear();
};

// The categories: one entry per category slot in each array.
struct CategoryTable {
    std::vector<std::string> Names;  // "" once deleted
    // Items read at load, +1 for every item added, -1 for every item deleted, 0 once the
    // category is deleted.
    std::vector<std::int32_t> ItemCounts;
    std::vector<std::int32_t> InUse;  // 1 = live, 0 = deleted
    // The rows of the category list, top to bottom: the category slot that each shows.
    std::vector<std::int32_t> Rows;

    // The number of live categories, which is the number of rows of the category list.
    std::int32_t Count() const { return static_cast<std::int32_t>(Rows.size()); }
    std::int32_t SlotCount() const { return static_cast<std::int32_t>(InUse.size()); }
    // The category slot that a row shows, or 0 when there is no such row.
    std::int32_t SlotAt(std::int32_t row) const;
};

// The whole store. Every operation keeps the invariants that the save relies on: each live
// category has one row in the category list and each live item one row in its category's
// item view; deleted ones have none. Slot arguments must be slots of this store.
struct Store {
    CategoryTable Categories;
    std::vector<ItemTable> Items;  // one per category slot, same numbering

    ItemTable& ItemsOf(std::int32_t categorySlot);
    const ItemTable& ItemsOf(std::int32_t categorySlot) const;

    // A new category in the first free slot (or a new slot at the end), with no items and
    // its row at the end of the list. Gives the slot.
    std::int32_t AddCategory(const std::string& name);
    void RenameCategory(std::int32_t categorySlot, const std::string& name);
    // Deletes the category of a row: the row goes, the slot is freed and its items emptied.
    // Gives the freed slot, or 0 when there is no such row.
    std::int32_t DeleteCategoryRow(std::int32_t row);
    // Swaps two rows of the category list. False when a row is missing or both are one row.
    bool SwapCategoryRows(std::int32_t rowA, std::int32_t rowB);
    // A category with these items (their slots as they are) in the first free slot (or a
    // new slot at the end), its row put at row (at the end when past it). Gives the slot.
    std::int32_t InsertCategory(std::int32_t row, const std::string& name, ItemTable items,
                                std::int32_t itemCount);

    // Stores an item in the category's first free item slot (or a new one), appends its row
    // at the end of the item view and counts it. Gives the item slot.
    std::int32_t AddItem(std::int32_t categorySlot, const LaunchItem& item);
    // AddItem with the item's row put at row of the item view (at the end when past it).
    std::int32_t InsertItem(std::int32_t categorySlot, std::int32_t row, const LaunchItem& item);
    // Deletes the item of a row: the row goes, the slot is emptied and freed, the count
    // lowered. Gives the freed item slot, or 0 when there is no such row.
    std::int32_t DeleteItemRow(std::int32_t categorySlot, std::int32_t row);
    // Swaps two rows of a category's item view. False when a row is missing or both are one.
    bool SwapItemRows(std::int32_t categorySlot, std::int32_t rowA, std::int32_t rowB);
    // Writes new values into a live item's slot; its row stays where it is.
    void ModifyItem(std::int32_t categorySlot, std::int32_t itemSlot, const LaunchItem& item);

    // A number that every change made through the operations above renews, unique in the
    // process (a store made anew never repeats one), so that what is derived from the store
    // (the search index) is made again only when the store changed.
    std::uint64_t Version() const { return version_; }

private:
    void changed();

    std::uint64_t version_ = NewStoreVersion();
    static std::uint64_t NewStoreVersion();
};
