#pragma once
// The store's load in one call, for tests and benchmarks: the launcher itself reads
// category by category, with its window's events in between.

#include "launcher/core/store_files.h"

inline void LoadStoreFiles(Store& store, const std::string& dataFolder) {
    StoreLoad load(store, dataFolder);
    for (std::int32_t n = 1; n <= load.Count(); ++n)
        load.ReadCategory(n);
}
