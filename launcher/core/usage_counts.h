#pragma once
// How often and how recently each item was started, so the search can put the items a user
// starts most first among equal matches. Kept in a small file of its own beside the store
// ("data/usage.txt"), never in the store's files; items are known by their path.

#include "platform/os_result.h"

#include <cstdint>
#include <string>
#include <unordered_map>

struct ItemUsage {
    std::int64_t count = 0;
    std::int64_t lastStart = 0;  // seconds since 1970
};

class UsageCounts {
public:
    // Reads the file; a missing file or a damaged line counts as no starts. A file that
    // exists but cannot be read gives its failure and is never written over in this run.
    platform::OsResult Load(const std::string& path);
    // Writes the file whole, crash-safe (nothing when the loaded file could not be read). A
    // failure with its reason when it could not be written: the old file then stands and
    // the counts stay in memory for the next save.
    platform::OsResult Save() const;
    const std::string& Path() const { return path_; }

    void RecordStart(const std::string& itemPath, std::int64_t now);
    ItemUsage Of(const std::string& itemPath) const;
    // Changes with every load and every recorded start.
    std::uint64_t Version() const { return version_; }

private:
    std::uint64_t version_ = 0;
    std::string path_;
    bool fileKept_ = false;  // the file could not be read: it stays as it is
    std::unordered_map<std::string, ItemUsage> usage_;
};

// The message shown when the counts could not be saved.
std::string UsageSaveFailedText(const platform::OsResult& failure);

// The message shown when the file exists but cannot be read.
std::string UsageUnreadableText(const platform::OsResult& failure);

// The file's name inside the data folder.
inline constexpr const char* kUsageFileName = "usage.txt";
