// Undoing deletes of categories and items: each comes back in its row with its values, so
// that the store's files are then byte for byte those without the deletes, also when the
// freed slots were taken in between.

#include "launcher/core/delete_history.h"
#include "launcher/core/store_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

LaunchItem itemNamed(const std::string& name) {
    return {
        name, "/opt/" + name, "-" + name, "line 1\r\nline 2 of " + name, "/opt/" + name + ".ico",
        3};
}

// Categories A (a1, a2, a3), B (b1, b2) and C (no items), in slots 1 to 3.
Store threeCategories() {
    Store store;
    const std::int32_t a = store.AddCategory("A");
    const std::int32_t b = store.AddCategory("B");
    store.AddCategory("C");
    for (const char* name : {"a1", "a2", "a3"})
        store.AddItem(a, itemNamed(name));
    for (const char* name : {"b1", "b2"})
        store.AddItem(b, itemNamed(name));
    return store;
}

std::map<std::string, std::string> filesOf(Store store) {
    std::map<std::string, std::string> files;
    for (DataFile& file : StoreFiles(store, "[data]\r\n"))
        files[file.Name] = std::move(file.Bytes);
    return files;
}

using Steps = std::function<void(Store&, DeleteHistory&)>;

TEST(DeleteHistory, UndoingEveryDeleteGivesTheFilesOfAStoreThatNeverHadThem) {
    const auto undoAll = [](Store& store, DeleteHistory& history) {
        while (history.UndoLast(store)) {
        }
    };
    const auto addD = [](Store& store) { store.AddCategory("D"); };
    const struct {
        const char* what;
        Steps steps;        // deletes and other changes, then undos
        Steps changesKept;  // the changes that are not deletes, on a fresh store
    } cases[] = {
        {"a category in the middle",
         [&](Store& s, DeleteHistory& h) {
             h.DeleteCategoryRow(s, 1);
             undoAll(s, h);
         },
         {}},
        {"items of each place",
         [&](Store& s, DeleteHistory& h) {
             h.DeleteItemRow(s, 1, 0);
             h.DeleteItemRow(s, 1, 1);  // a3, now second
             h.DeleteItemRow(s, 2, 1);
             undoAll(s, h);
         },
         {}},
        {"every category, first row each time",
         [&](Store& s, DeleteHistory& h) {
             for (int n = 0; n < 3; ++n)
                 h.DeleteCategoryRow(s, 0);
             undoAll(s, h);
         },
         {}},
        {"a new item took the freed item slot",
         [&](Store& s, DeleteHistory& h) {
             h.DeleteItemRow(s, 1, 1);
             s.AddItem(1, itemNamed("a4"));
             undoAll(s, h);
         },
         [](Store& s, DeleteHistory&) { s.AddItem(1, itemNamed("a4")); }},
        {"items, then their category, whose slot a new category took",
         [&](Store& s, DeleteHistory& h) {
             h.DeleteItemRow(s, 2, 1);
             h.DeleteCategoryRow(s, 1);
             addD(s);
             undoAll(s, h);
         },
         [&](Store& s, DeleteHistory&) { addD(s); }},
        {"an item of a category whose slot served another deleted one in between",
         [&](Store& s, DeleteHistory& h) {
             h.DeleteItemRow(s, 1, 0);
             h.DeleteCategoryRow(s, 0);  // A leaves slot 1 ...
             addD(s);                    // ... which D takes
             h.DeleteCategoryRow(s, 2);  // D, freeing slot 1 again
             undoAll(s, h);              // D takes slot 1 back, A a new slot, a1 goes to A
         },
         [&](Store& s, DeleteHistory&) { addD(s); }},
    };
    for (const auto& c : cases) {
        Store store = threeCategories();
        DeleteHistory history;
        c.steps(store, history);
        Store expected = threeCategories();
        DeleteHistory unused;
        if (c.changesKept)
            c.changesKept(expected, unused);
        EXPECT_EQ(filesOf(store), filesOf(expected)) << c.what;
        EXPECT_TRUE(history.Empty()) << c.what;
    }
}

TEST(DeleteHistory, EachUndoNamesWhatCameBackAndWhere) {
    Store store = threeCategories();
    DeleteHistory history;
    EXPECT_FALSE(history.UndoLast(store));
    EXPECT_EQ(history.DeleteItemRow(store, 2, 5), 0);  // no such row: nothing to undo
    EXPECT_EQ(history.DeleteCategoryRow(store, 3), 0);
    EXPECT_TRUE(history.Empty());

    EXPECT_EQ(history.DeleteItemRow(store, 2, 1), 2);
    EXPECT_EQ(history.DeleteCategoryRow(store, 0), 1);
    store.AddCategory("D");  // takes slot 1
    EXPECT_FALSE(history.Empty());

    const std::uint64_t version = store.Version();  // what the search's index follows
    std::optional<DeleteHistory::Undone> undone = history.UndoLast(store);
    ASSERT_TRUE(undone);
    EXPECT_NE(store.Version(), version);
    EXPECT_EQ(undone->kind, DeleteHistory::Undone::Kind::Category);
    EXPECT_EQ(undone->categorySlot, 4);
    EXPECT_EQ(undone->row, 0);
    EXPECT_EQ(store.Categories.Rows, (std::vector<std::int32_t>{4, 2, 3, 1}));
    EXPECT_EQ(store.ItemsOf(4).Item(2).Name, "a2");
    EXPECT_EQ(store.Categories.ItemCounts[3], 3);

    undone = history.UndoLast(store);
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->kind, DeleteHistory::Undone::Kind::Item);
    EXPECT_EQ(undone->categorySlot, 2);
    EXPECT_EQ(undone->row, 1);
    EXPECT_EQ(store.ItemsOf(2).Item(store.ItemsOf(2).SlotAt(1)), itemNamed("b2"));
    EXPECT_EQ(store.Categories.ItemCounts[1], 2);
    EXPECT_TRUE(history.Empty());
    EXPECT_FALSE(history.UndoLast(store));
}

}  // namespace
