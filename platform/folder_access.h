#pragma once
// Whether this user can keep files in a folder, asked before anything is written there,
// and the reason when not, in words a user reads.

#include <optional>
#include <string>

namespace platform {

// A folder that cannot be used and why.
struct FolderFault {
    std::string folder;
    int error = 0;  // errno of the step that failed
};

// Makes folder and the folders above it that are missing, each with mode less the umask
// (so never more open than mode); folders that exist keep theirs. Nothing when folder is a
// folder now.
[[nodiscard]] std::optional<FolderFault> MakeFolders(const std::string& folder, unsigned mode);

// Checks that this user can read folder and make, write and remove a file in it: a small
// file is written and removed at once, so a full disk shows as well as a missing
// permission or a read-only file system. Nothing when all of that works.
[[nodiscard]] std::optional<FolderFault> CheckFolderWritable(const std::string& folder);

// The reason for an errno of a folder check, in Chinese ("没有读写权限", "磁盘已满", …).
std::string FolderFaultReason(int error);

}  // namespace platform
