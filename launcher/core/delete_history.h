#pragma once
// The categories and items deleted in this run, so that deletes can be undone, the last one
// first. What a delete took away comes back in its row with every value it had (a category
// with all its items in their order), so that a save writes exactly the files it would have
// written without the delete and the undo; only the slots may differ, and no file keeps them.
//
// Deletes go through the history, which keeps what they take. A category is known to the
// history by an id of its own rather than its slot: a freed slot may be taken by a new
// category before the undo, and an item deleted from a category that was deleted after it
// goes back into that category once it is back, whatever slot it then has.

#include "launcher/core/store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class DeleteHistory {
public:
    // Store::DeleteCategoryRow, keeping the category with its items. Gives the freed slot, or
    // 0 (keeping nothing) when there is no such row.
    std::int32_t DeleteCategoryRow(Store& store, std::int32_t row);
    // Store::DeleteItemRow, keeping the item. Gives the freed item slot, or 0 (keeping
    // nothing) when there is no such row.
    std::int32_t DeleteItemRow(Store& store, std::int32_t categorySlot, std::int32_t row);

    // Whether there is a delete to undo.
    bool Empty() const { return deleted_.empty(); }

    // What an undo brought back: a category (categorySlot, and its row of the category list)
    // or an item (its category's slot, and its row of that category's item view).
    struct Undone {
        enum class Kind { Category, Item };
        Kind kind = Kind::Category;
        std::int32_t categorySlot = 0;
        std::int32_t row = -1;
    };
    // Brings back the last delete that is not undone yet, in its row (the last row when the
    // list has grown shorter since). Nothing when there is none.
    std::optional<Undone> UndoLast(Store& store);

private:
    struct DeletedCategory {
        std::uint64_t id = 0;
        std::int32_t row = 0;
        std::string name;
        ItemTable items;
        std::int32_t itemCount = 0;
    };
    struct DeletedItem {
        std::uint64_t categoryId = 0;
        std::int32_t row = 0;
        LaunchItem item;
    };

    // The id of the category in a slot, given when first asked for.
    std::uint64_t& idOf(std::int32_t categorySlot);
    Undone restore(Store& store, DeletedCategory& category);
    std::optional<Undone> restore(Store& store, const DeletedItem& item);

    std::vector<std::variant<DeletedCategory, DeletedItem>> deleted_;
    std::vector<std::uint64_t> ids_;  // per category slot (index slot - 1); 0 = none given yet
    std::uint64_t lastId_ = 0;
};
