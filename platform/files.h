#pragma once
// The file and folder operations of the data files: whole-file reads with a size limit,
// whole-file replacements that survive a crash, and the steps of a crash-safe save of many
// files (writes, syncs, renames that replace, folder flushes that make new, renamed and
// deleted names durable). Paths are UTF-8 (the OS's own names here).

#include "platform/os_result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FolderEntry {
    std::string name;  // the entry's own name, without the folder
    bool isFolder = false;
};

// The folder part of path with its trailing separator, or "." when path names no folder.
[[nodiscard]] std::string FolderOf(const std::string& path);

// The entries of a folder, hidden ones included, "." and ".." left out, sorted by name.
// Nothing when the folder cannot be read.
[[nodiscard]] std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder);

// Makes a folder. Success when it was made or already is a folder.
OsResult MakeFolder(const std::string& folder);

// Makes path (or empties it) and writes bytes as its whole content. The content reaches the
// disk later; SyncFile waits for it. On any failure a partly written file may remain.
OsResult WriteFile(const std::string& path, std::string_view bytes);

// Waits until the content of a file is on the disk. Writing several files first and then
// syncing each lets one flush of the file system serve them all.
OsResult SyncFile(const std::string& path);

// Data files larger than this are refused rather than read into memory: none comes near it.
inline constexpr std::uint64_t kMaxDataFileBytes = std::uint64_t{256} << 20;

// The whole content of a file, or why there is none.
struct FileRead {
    enum class Failure {
        None,
        Missing,     // nothing has the name, or a folder on the way to it is missing
        Unreadable,  // it exists but cannot be read: no permission, an I/O error, a folder,
                     // no regular file (kNotRegularFile), a link to nothing (ENOLINK)
        TooLarge,    // longer than the reader's limit
    };
    std::string bytes;  // empty unless ok()
    Failure failure = Failure::None;
    int errorNumber = 0;  // the system's reason of a failure (EFBIG when TooLarge)

    bool ok() const { return failure == Failure::None; }
};

// Reads a file of at most maxBytes bytes whole. A longer file is TooLarge, found out
// without reading it all.
[[nodiscard]] FileRead ReadWholeFile(const std::string& path, std::uint64_t maxBytes);

// What takes a file's bytes piece by piece: expect gets the size of the file before the
// first piece (when the file does not say, the size of that piece), take each piece in order.
struct FilePieceReader {
    std::function<void(std::uint64_t size)> expect;
    std::function<void(std::string_view piece)> take;
};

// Reads a file of at most maxBytes bytes piece by piece, so that a reader that turns the
// bytes into something else never holds the whole file as it is. On a failure the pieces
// handed on so far are no whole file: the reader must drop them. The result holds no bytes.
[[nodiscard]] FileRead ReadFileInPieces(const std::string& path, std::uint64_t maxBytes,
                                        const FilePieceReader& reader);

// Replaces the file at path (made when missing) with bytes so that a crash leaves either the
// old content or the new one whole: writes a new file of a unique name beside it, waits
// until its content is on the disk, renames it over path and flushes the folder. False on
// any failure; the old file is then untouched and the new one removed (unless only the
// last flush failed: the new content then stands, but may not survive a crash). A
// replaced file keeps its permissions. A symbolic link is not replaced: its target is, in the
// target's folder (a link to nothing fails with ENOLINK). Writes count against
// SetWriteLimitForTesting.
OsResult WriteWholeFile(const std::string& path, std::string_view bytes);

[[nodiscard]] bool FileExists(const std::string& path);

// Asks the system to back a large buffer that is about to be filled with large pages, so
// that filling it takes a few page faults instead of one per 4 KiB. A hint: nothing changes
// where the system cannot.
void AdviseLargePages(char* buffer, std::size_t bytes);

// Whether a file exists whose owner may not write it (its mode lacks the owner's write bit,
// the read-only attribute on Windows): a file the user made read-only. A link answers for
// its target.
[[nodiscard]] bool IsReadOnlyFile(const std::string& path);

// Whether path is a symbolic link (to anything, or to nothing).
[[nodiscard]] bool IsLink(const std::string& path);

// Whether a folder (or a link to one) of exactly this name exists.
[[nodiscard]] bool IsFolder(const std::string& path);

// Renames within one file system, replacing a file of the new name in one step.
OsResult RenameFile(const std::string& from, const std::string& to);

// Deletes a file. Success when it is gone, also when it did not exist.
OsResult RemoveFile(const std::string& path);

// Deletes an empty folder. Success when it is gone, also when it did not exist.
OsResult RemoveEmptyFolder(const std::string& folder);

// Waits until the names in a folder (made, renamed, deleted) are on the disk. A file system
// that cannot flush a folder (EINVAL, ENOTSUP) counts as done.
OsResult SyncFolder(const std::string& folder);

// Test seam: WriteFile and WriteWholeFile may write this many more bytes in this process;
// past them a write fails as on a full disk. Nothing removes the limit.
void SetWriteLimitForTesting(std::optional<std::uint64_t> bytes);

}  // namespace platform
