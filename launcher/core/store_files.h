#pragma once
// The store's files in the data folder, INI-style in code page 936:
// - the category file "count.data": "count" in section "data1", and in section "data2"
//   "name" + i for the category of list row i (from 1);
// - one item file "data" + i + ".data" per category row i: "count" in section "data1",
//   and in section "data2" the keys "name", "path", "cmd", "script", "ico" and "index",
//   each followed by the item's row number j (from 1), item after item.
// A save numbers categories and items by their rows, without gaps, whatever their slots.

#include "launcher/core/data_folder.h"
#include "launcher/core/store.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The load, in steps that the UI drives so that it can show progress and handle window
// events in between:
//   StoreLoad load(store, dataFolder);
//   for (int n = 1; n <= load.Count(); ++n) load.ReadCategory(n, handleEvents);
// Missing files and keys read as their defaults: "0" for the counts, "-1" for an index, ""
// for every other value. An item read with an empty icon file gets its path as icon file.
// Each file is read once, its keys in their order, so the load is linear in the files'
// sizes. A count more than 100 past the last entry that the file holds keys for is cut to
// that entry. A file that exists but cannot be read (no permission, an I/O error, a folder or
// a pipe of that name, a link to nothing, larger than kMaxDataFileBytes) reads as missing and
// is named in UnreadableFiles. A file whose count is no whole number >= 0, that holds more
// than blanks without a count, or keys numbered past its lines plus 100 or past
// kMaxStoreEntries, is damaged: what it
// holds is read as far as its keys go, and it is named in DamagedFiles.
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

    // The paths of the store files read so far that exist but could not be read: the store
    // lacks what they hold, so a save of it must not replace them.
    const std::vector<std::string>& UnreadableFiles() const { return unreadable_; }
    // The paths of the store files read so far that are damaged: a save of what could be
    // read from them must not replace them either.
    const std::vector<std::string>& DamagedFiles() const { return damaged_; }

private:
    // The text of a data file; empty when it is missing or cannot be read.
    std::string readDataFile(const std::string& name);

    Store& store_;
    std::string dataFolder_;
    std::vector<std::string> categoryNames_;
    std::int32_t count_ = 0;
    std::vector<std::string> unreadable_;
    std::vector<std::string> damaged_;
    std::string textRoom_;  // the room of the last file's text, for the next one
};

// The most categories, and the most items of one category, that the store's files hold:
// far beyond a hand-kept store, and a bound on what a damaged count can make the load build.
inline constexpr std::int64_t kMaxStoreEntries = 100000;

// The message shown when store files could not be read: their paths, and that this run
// saves no category and no item.
std::string UnreadableFilesText(const std::vector<std::string>& paths);

// The message shown when store files are damaged: their paths, that what could be read is
// shown, and that this run saves no category and no item.
std::string DamagedFilesText(const std::vector<std::string>& paths);

// The bytes of the category file.
std::string CategoryFileBytes(const Store& store);

// The bytes of the item file of a category slot, items in row order. An item whose index is
// 0 or less and whose icon file equals its path gets an empty icon file, in the file and in
// memory (the next load makes it the path again).
std::string ItemFileBytes(Store& store, std::int32_t categorySlot);

// Every "*.data" file of a save: the settings file with the given bytes, the category file
// and one item file per category row.
std::vector<DataFile> StoreFiles(Store& store, std::string settingsFileBytes);

// The same files, the category and item files made as each is written (DataFile::MakeBytes):
// the store must stay as it is, and alive, until they are written.
std::vector<DataFile> StoreFilesMadeOnWrite(Store& store, std::string settingsFileBytes);
