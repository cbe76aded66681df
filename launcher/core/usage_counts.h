#pragma once
// How often and how recently each item was started, so the search can put the items a user
// starts most first among equal matches. Kept in a small file of its own beside the store
// ("data/usage.txt"), never in the store's files; items are known by their path.

#include <cstdint>
#include <string>
#include <unordered_map>

struct ItemUsage {
    std::int64_t count = 0;
    std::int64_t lastStart = 0;  // seconds since 1970
};

class UsageCounts {
public:
    // Reads the file; a missing or damaged file (or line) counts as no starts.
    void Load(const std::string& path);
    // Writes the file whole, crash-safe. False when it could not be written: the old file
    // then stands and the counts stay in memory for the next save.
    bool Save() const;
    const std::string& Path() const { return path_; }

    void RecordStart(const std::string& itemPath, std::int64_t now);
    ItemUsage Of(const std::string& itemPath) const;
    // Changes with every load and every recorded start.
    std::uint64_t Version() const { return version_; }

private:
    std::uint64_t version_ = 0;
    std::string path_;
    std::unordered_map<std::string, ItemUsage> usage_;
};

UsageCounts& usageCounts();

// The message shown when the counts could not be saved.
std::string UsageSaveFailedText(const std::string& path);

// The file's name inside the data folder.
inline constexpr const char* kUsageFileName = "usage.txt";
