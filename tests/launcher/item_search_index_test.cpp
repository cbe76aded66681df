// The search index on its own: the order of equal matches by usage, and an index kept
// between searches that follows every change of the store and of the counts.

#include "launcher/core/store.h"
#include "launcher/core/usage_counts.h"
#include "launcher/items/search/item_search.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::vector<std::string> namesOf(const Store& store, const std::vector<SearchHit>& hits) {
    std::vector<std::string> names;
    for (const SearchHit& hit : hits)
        names.push_back(
            store.ItemsOf(hit.categorySlot).Names[static_cast<std::size_t>(hit.itemSlot - 1)]);
    return names;
}

struct IndexedStore {
    QTemporaryDir temp;
    Store store;
    UsageCounts usage;
    ItemSearchIndex index;

    explicit IndexedStore(const std::vector<std::string>& names) {
        const std::int32_t category = store.AddCategory("工具");
        for (const std::string& name : names)
            store.AddItem(category, {name, "/opt/" + name, "", "", "", -1});
    }
    void loadUsage(const std::string& lines) {
        const std::string path = temp.path().toStdString() + "/usage.txt";
        std::ofstream(path) << lines;
        ASSERT_TRUE(usage.Load(path));
    }
    std::vector<std::string> find(const std::string& query) {
        index.Update(store, usage);
        return namesOf(store, index.Find(query, 10));
    }
};

TEST(ItemSearchIndex, EqualMatchesGoByCountThenLastStartThenListOrder) {
    IndexedStore indexed({"ab1", "ab2", "ab3", "ab4", "ab5", "ab6"});
    // A damaged file may hold a start time without a count, or numbers below zero: those
    // go after the never started items.
    indexed.loadUsage(
        "1\t100\t/opt/ab5\n"
        "3\t50\t/opt/ab2\n"
        "1\t200\t/opt/ab6\n"
        "0\t300\t/opt/ab4\n"
        "-2\t0\t/opt/ab1\n");
    EXPECT_EQ(indexed.find("ab"),
              (std::vector<std::string>{"ab2", "ab6", "ab5", "ab4", "ab3", "ab1"}));
    // A better kind of match still comes before any usage.
    EXPECT_EQ(indexed.find("ab3"), std::vector<std::string>{"ab3"});
}

TEST(ItemSearchIndex, AKeptIndexFollowsTheStoreAndTheCounts) {
    IndexedStore indexed({"mail", "maps", "music"});
    EXPECT_EQ(indexed.find("ma"), (std::vector<std::string>{"mail", "maps"}));

    indexed.store.ModifyItem(1, 1, {"notes", "/opt/notes", "", "", "", -1});
    EXPECT_EQ(indexed.find("ma"), std::vector<std::string>{"maps"});

    indexed.store.AddItem(1, {"mahjong", "/opt/mahjong", "", "", "", -1});
    indexed.usage.RecordStart("/opt/mahjong", 10);
    EXPECT_EQ(indexed.find("ma"), (std::vector<std::string>{"mahjong", "maps"}));

    ASSERT_TRUE(indexed.store.SwapItemRows(1, 1, 3));
    indexed.index.Update(indexed.store, indexed.usage);
    const std::vector<SearchHit> after = indexed.index.Find("maps", 10);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].itemRow, 3);  // the row the item shows in now

    indexed.store.DeleteItemRow(1, 3);
    EXPECT_EQ(indexed.find("ma"), std::vector<std::string>{"mahjong"});
}

// Typing a query letter by letter narrows each search to the last one's matches; every step
// must find what a fresh search of the whole store finds, wherever the longer query first
// occurs: at the shorter one's place, later in the same part, or in another part.
TEST(ItemSearchIndex, TypingLetterByLetterFindsWhatAFreshSearchFinds) {
    const std::vector<std::string> names = {"aaab",   "aab",   "xaab", "a aab", "abab",  "微信wx",
                                            "wxwx微", "b-aab", "ba",   "Aa Ab", "微微信"};
    IndexedStore typed(names);
    for (const std::string query : {"aab", "abab", "wxw", "a ab", "wwx", "微信w", "ba"}) {
        for (std::size_t length = 1; length <= query.size(); ++length) {
            IndexedStore fresh(names);
            EXPECT_EQ(typed.find(query.substr(0, length)), fresh.find(query.substr(0, length)))
                << query.substr(0, length);
        }
        typed.find("");  // the box emptied: the next query is a new one
    }
}

}  // namespace
