#pragma once
// The store's files in the data folder, INI-style in code page 936:
// - the category file "count.data": "count" in section "data1", and in section "data2"
//   "name" + i for the category of list row i (from 1);
// - one item file "data" + i + ".data" per category row i: "count" in section "data1",
//   and in section "data2" the keys "name", "path", "cmd", "script", "ico" and "index",
//   each followed by the item's row number j (from 1), item after item.
// A save numbers categories and items by their rows, without gaps, whatever their slots.

#include "base/profile.h"
#include "launcher/core/data_folder.h"
#include "launcher/core/store.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr const char* kSettingsFileName = "set.data";
inline constexpr const char* kCategoryFileName = "count.data";

// "data" + number + ".data".
std::string ItemFileName(std::int32_t number);

// The load, in steps that the UI drives so that it can show progress and handle window
// events in between:
//   StoreLoad load(store, dataFolder);
//   for (int n = 1; n <= load.Count(); ++n) load.ReadCategory(n, handleEvents);
// Missing files and keys read as their defaults: "0" for the counts, "-1" for an index, ""
// for every other value. An item read with an empty icon file gets its path as icon file.
class StoreLoad {
public:
    // Reads the category file and empties the store.
    StoreLoad(Store& store, std::string dataFolder);

    // The number of categories that the category file holds (0 when not positive).
    std::int32_t Count() const { return count_; }

    // Reads category n (1 to Count(), in that order) into slot n with its row at the end of
    // the category list: its name from the category file, its items from item file n into
    // item slots 1 to that file's count, their rows in the same order. afterEachItem, when
    // given, runs after each item.
    void ReadCategory(std::int32_t n, const std::function<void()>& afterEachItem = {});

private:
    Store& store_;
    std::string dataFolder_;
    base::ProfileDocument categoryFile_;
    std::int32_t count_ = 0;
};

// The bytes of the category file.
std::string CategoryFileBytes(const Store& store);

// The bytes of the item file of a category slot, items in row order. An item whose index is
// 0 or less and whose icon file equals its path gets an empty icon file, in the file and in
// memory (the next load makes it the path again).
std::string ItemFileBytes(Store& store, std::int32_t categorySlot);

// Every "*.data" file of a save: the settings file with the given bytes, the category file
// and one item file per category row.
std::vector<DataFile> StoreFiles(Store& store, std::string settingsFileBytes);
