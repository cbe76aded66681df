#pragma once
// The file and folder operations that a crash-safe save needs: whole-file writes that reach
// the disk before they report success, renames that replace, and folder flushes that make
// new, renamed and deleted names durable. Paths are UTF-8 (the OS's own names here).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FolderEntry {
    std::string name;  // the entry's own name, without the folder
    bool isFolder = false;
};

// The entries of a folder, hidden ones included, "." and ".." left out, sorted by name.
// Nothing when the folder cannot be read.
std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder);

// Makes a folder. True when it was made or already is a folder.
bool MakeFolder(const std::string& folder);

// Makes path (or empties it) and writes bytes as its whole content. The content reaches the
// disk later; SyncFile waits for it. False on any failure; a partly written file may then
// remain.
bool WriteFile(const std::string& path, std::string_view bytes);

// Waits until the content of a file is on the disk. Writing several files first and then
// syncing each lets one flush of the file system serve them all.
bool SyncFile(const std::string& path);

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

bool FileExists(const std::string& path);

// Renames within one file system, replacing a file of the new name in one step.
bool RenameFile(const std::string& from, const std::string& to);

// Deletes a file. True when it is gone, also when it did not exist.
bool RemoveFile(const std::string& path);

// Deletes an empty folder. True when it is gone, also when it did not exist.
bool RemoveEmptyFolder(const std::string& folder);

// Waits until the names in a folder (made, renamed, deleted) are on the disk.
bool SyncFolder(const std::string& folder);

// Test seam: WriteFile may write this many more bytes in this process; past them a
// write fails as on a full disk. Nothing removes the limit.
void SetWriteLimitForTesting(std::optional<std::uint64_t> bytes);

}  // namespace platform
