// Slots and rows of the in-memory store: free slots are taken again, rows keep the order.

#include "launcher/core/store.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Slots = std::vector<std::int32_t>;

// Every field is filled and the index is 2, so a freed slot, which reads back as empty strings and
// index 0, is easy to tell from a live one.
LaunchItem itemNamed(const std::string& name) {
    return {name, "/bin/" + name, "-v", "script of " + name, "/bin/" + name, 2};
}

TEST(StoreModel, DeletedCategoryFreesItsSlotForTheNextNewOne) {
    Store store;
    store.AddCategory("A");
    store.AddCategory("B");
    store.AddCategory("C");
    store.AddItem(2, itemNamed("b1"));

    // Row 1 holds slot 2 (B), so the delete returns 2. The slot is freed, not removed: SlotCount
    // stays 3, and its name, item count, in-use flag and item table are cleared.
    EXPECT_EQ(store.DeleteCategoryRow(1), 2);

    EXPECT_EQ(store.Categories.Count(), 2);
    EXPECT_EQ(store.Categories.Rows, (Slots{1, 3}));
    EXPECT_EQ(store.Categories.SlotCount(), 3);
    EXPECT_EQ(store.Categories.Names[1], "");
    EXPECT_EQ(store.Categories.ItemCounts[1], 0);
    EXPECT_EQ(store.Categories.InUse[1], 0);
    EXPECT_EQ(store.ItemsOf(2).SlotCount(), 0);
    EXPECT_TRUE(store.ItemsOf(2).Rows.empty());

    // The free slot is taken again, but the row goes to the end of the list.
    EXPECT_EQ(store.AddCategory("D"), 2);
    EXPECT_EQ(store.Categories.Rows, (Slots{1, 3, 2}));
    EXPECT_EQ(store.Categories.Names[1], "D");
    EXPECT_EQ(store.Categories.InUse[1], 1);
    EXPECT_EQ(store.ItemsOf(2).SlotCount(), 0);
    // No slot is free now, so E takes a new slot 4. Items grows to four tables, one for each slot.
    EXPECT_EQ(store.AddCategory("E"), 4);
    EXPECT_EQ(store.Items.size(), 4u);
}

TEST(StoreModel, DeletedItemFreesItsSlotAndCountsDown) {
    Store store;
    const std::int32_t category = store.AddCategory("A");
    for (const char* name : {"one", "two", "three"})
        store.AddItem(category, itemNamed(name));
    ItemTable& items = store.ItemsOf(category);
    EXPECT_EQ(store.Categories.ItemCounts[0], 3);

    // Row 0 holds slot 1, so the delete returns 1 and the category's item count drops from 3 to 2.
    EXPECT_EQ(store.DeleteItemRow(category, 0), 1);

    EXPECT_EQ(items.Rows, (Slots{2, 3}));
    EXPECT_EQ(store.Categories.ItemCounts[0], 2);
    const LaunchItem freed = items.Item(1);
    EXPECT_EQ(freed.Name + freed.Path + freed.Cmd + freed.Script + freed.Ico, "");
    EXPECT_EQ(freed.Index, 0);
    EXPECT_EQ(items.InUse[0], 0);

    // The freed slot 1 is reused for the next item, and its row is appended after slots 2 and 3.
    EXPECT_EQ(store.AddItem(category, itemNamed("four")), 1);
    EXPECT_EQ(items.Rows, (Slots{2, 3, 1}));
    EXPECT_EQ(items.Item(1).Name, "four");
    EXPECT_EQ(items.InUse[0], 1);
    EXPECT_EQ(store.Categories.ItemCounts[0], 3);
    EXPECT_EQ(store.AddItem(category, itemNamed("five")), 4);
    EXPECT_EQ(items.SlotCount(), 4);
}

TEST(StoreModel, SwapsExchangeTheSlotsOfTwoRowsOnly) {
    Store store;
    const std::int32_t category = store.AddCategory("A");
    store.AddCategory("B");
    store.AddCategory("C");
    for (const char* name : {"one", "two", "three"})
        store.AddItem(category, itemNamed(name));

    // Swapping rows 0 and 2 turns {1, 2, 3} into {3, 2, 1}. Only the rows move, so slot 1 still
    // holds "one".
    EXPECT_TRUE(store.SwapItemRows(category, 0, 2));
    EXPECT_EQ(store.ItemsOf(category).Rows, (Slots{3, 2, 1}));
    EXPECT_EQ(store.ItemsOf(category).Item(1).Name, "one");  // slots keep their items
    EXPECT_TRUE(store.SwapCategoryRows(2, 0));
    EXPECT_EQ(store.Categories.Rows, (Slots{3, 2, 1}));

    // Negative rows, a row paired with itself and row 3, one past the last of three rows, are each
    // refused and change no rows.
    const std::pair<std::int32_t, std::int32_t> refused[] = {{-1, 0}, {0, -1}, {1, 1}, {0, 3}};
    for (const auto& [a, b] : refused) {
        EXPECT_FALSE(store.SwapItemRows(category, a, b)) << a << "," << b;
        EXPECT_FALSE(store.SwapCategoryRows(a, b)) << a << "," << b;
    }
    EXPECT_EQ(store.ItemsOf(category).Rows, (Slots{3, 2, 1}));
    EXPECT_EQ(store.Categories.Rows, (Slots{3, 2, 1}));
}

TEST(StoreModel, RowsThatDoNotExistChangeNothing) {
    Store store;
    const std::int32_t category = store.AddCategory("A");
    store.AddItem(category, itemNamed("one"));

    // With one row, -1, 1 and 7 are all out of range. Deletes and SlotAt give 0 for them, since
    // the slots in use start at 1.
    for (std::int32_t row : {-1, 1, 7}) {
        EXPECT_EQ(store.DeleteCategoryRow(row), 0);
        EXPECT_EQ(store.DeleteItemRow(category, row), 0);
        EXPECT_EQ(store.Categories.SlotAt(row), 0);
        EXPECT_EQ(store.ItemsOf(category).SlotAt(row), 0);
    }
    EXPECT_EQ(store.Categories.Count(), 1);
    EXPECT_EQ(store.Categories.ItemCounts[0], 1);
    EXPECT_EQ(store.ItemsOf(category).Rows, (Slots{1}));
}

}  // namespace
