#include "platform/files.h"

#include "platform/file_pieces.h"
#include "platform/windows/error_number.h"
#include "platform/windows/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <utility>

namespace platform {
namespace {

// Readers and writers share a file with everyone, deleting and renaming included, so that a
// replacing write never fails because someone reads the old file at that moment.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Renames that replace in one step and are on the disk when the call returns.
constexpr DWORD kDurableReplace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (ok())
            CloseHandle(handle_);
    }
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    // Closes now; false when closing failed.
    bool close() {
        const bool closed = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

Handle openFile(const std::string& path, DWORD access, DWORD creation) {
    const std::wstring wide = WideFromUtf8(path);
    if (wide.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return Handle(INVALID_HANDLE_VALUE);
    }
    return Handle(CreateFileW(wide.c_str(), access, kShareAll, nullptr, creation,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool writeAll(HANDLE file, std::string_view bytes) {
    constexpr std::size_t kMaxWrite = std::size_t{1} << 30;  // a DWORD's worth, with room
    while (!bytes.empty()) {
        const std::size_t allowed = AllowedByWriteLimit(std::min(bytes.size(), kMaxWrite));
        if (allowed == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(allowed), &written, nullptr) ||
            written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// The size of an open file, or 0 when it has none to go by.
std::uint64_t sizeOf(HANDLE file) {
    LARGE_INTEGER size{};
    return GetFileSizeEx(file, &size) && size.QuadPart > 0
               ? static_cast<std::uint64_t>(size.QuadPart)
               : 0;
}

// The bytes read into buffer, 0 at the end, -1 on a failure.
long long readPiece(HANDLE file, char* buffer, std::size_t size) {
    DWORD got = 0;
    return ::ReadFile(file, buffer, static_cast<DWORD>(size), &got, nullptr)
               ? static_cast<long long>(got)
               : -1;
}

// Makes a new file of a unique name beside path; its handle (and name).
Handle makeFileBeside(const std::string& path, std::string& name) {
    static std::atomic<unsigned> made{0};
    const std::string prefix = path + ".new-" + std::to_string(GetCurrentProcessId()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + std::to_string(made++);
        Handle file = openFile(name, GENERIC_WRITE, CREATE_NEW);
        if (file.ok() || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return Handle(INVALID_HANDLE_VALUE);
}

DWORD attributesOf(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    return wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
}

bool isMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The failure of the last Windows call on subject.
OsResult lastFailure(const std::string& subject) {
    return OsResult::Failure(ErrnoOfWindowsError(GetLastError()), subject);
}

// Puts the written file temp in the place of path in one step. ReplaceFileW keeps the
// permissions and attributes of the file it replaces and works while others read it (they
// share it for deleting, as every reader here does); a name that is new takes a rename.
OsResult putInPlace(const std::string& temp, const std::string& path) {
    if (IsFolder(path))
        return OsResult::Failure(EISDIR, path);
    const std::wstring wideTemp = WideFromUtf8(temp);
    const std::wstring widePath = WideFromUtf8(path);
    if (ReplaceFileW(widePath.c_str(), wideTemp.c_str(), nullptr,
                     REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                     nullptr))
        return {};
    if (GetLastError() != ERROR_FILE_NOT_FOUND)
        return lastFailure(path);
    return RenameFile(temp, path);
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder) {
    const std::string prefix =
        folder.empty() || folder.back() == '/' || folder.back() == '\\' ? folder : folder + "/";
    const std::wstring pattern = WideFromUtf8(prefix + "*");
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::vector<FolderEntry> entries;
    do {
        const std::string name = Utf8FromWide(found.cFileName);
        if (name == "." || name == "..")
            continue;
        entries.push_back({name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

OsResult MakeFolder(const std::string& folder) {
    const std::wstring wide = WideFromUtf8(folder);
    if (wide.empty())
        return OsResult::Failure(EINVAL, folder);
    if (CreateDirectoryW(wide.c_str(), nullptr))
        return {};
    if (GetLastError() == ERROR_ALREADY_EXISTS)
        return IsFolder(folder) ? OsResult() : OsResult::Failure(ENOTDIR, folder);
    return lastFailure(folder);
}

OsResult WriteFile(const std::string& path, std::string_view bytes) {
    Handle file = openFile(path, GENERIC_WRITE, CREATE_ALWAYS);
    if (!file.ok())
        return lastFailure(path);
    if (!writeAll(file.get(), bytes))
        return lastFailure(path);
    return file.close() ? OsResult() : lastFailure(path);
}

OsResult SyncFile(const std::string& path) {
    // Flushing needs write access; the content stays as it is.
    Handle file = openFile(path, GENERIC_WRITE, OPEN_EXISTING);
    return file.ok() && FlushFileBuffers(file.get()) && file.close() ? OsResult()
                                                                     : lastFailure(path);
}

FileRead ReadFileInPieces(const std::string& path, std::uint64_t maxBytes,
                          const FilePieceReader& reader) {
    FileRead result;
    Handle file = openFile(path, GENERIC_READ, OPEN_EXISTING);
    if (!file.ok()) {
        const DWORD error = GetLastError();
        result.failure =
            isMissing(error) ? FileRead::Failure::Missing : FileRead::Failure::Unreadable;
        result.errorNumber = ErrnoOfWindowsError(error);
        return result;
    }
    result.failure = ReadToEnd(
        [&file](char* buffer, std::size_t size) { return readPiece(file.get(), buffer, size); },
        [&file] { return sizeOf(file.get()); }, maxBytes, reader);
    if (result.failure != FileRead::Failure::None)
        result.errorNumber = result.failure == FileRead::Failure::TooLarge
                                 ? EFBIG
                                 : ErrnoOfWindowsError(GetLastError());
    return result;
}

OsResult WriteWholeFile(const std::string& path, std::string_view bytes) {
    std::string temp;
    Handle file = makeFileBeside(path, temp);
    if (!file.ok())
        return lastFailure(path);
    OsResult result;
    if (!writeAll(file.get(), bytes) || !FlushFileBuffers(file.get()))
        result = lastFailure(path);
    if (!file.close() && result)
        result = lastFailure(path);
    if (result)
        result = putInPlace(temp, path);
    if (!result) {
        (void)RemoveFile(temp);
        return OsResult::Failure(result.errorNumber(), path);
    }
    return SyncFolder(FolderOf(path));
}

// Links on Windows need a privilege that users lack; the data files are never links there.
bool IsLink(const std::string&) {
    return false;
}

bool IsReadOnlyFile(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & FILE_ATTRIBUTE_READONLY);
}

bool FileExists(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

OsResult RenameFile(const std::string& from, const std::string& to) {
    const std::wstring wideFrom = WideFromUtf8(from);
    const std::wstring wideTo = WideFromUtf8(to);
    if (wideFrom.empty() || wideTo.empty())
        return OsResult::Failure(EINVAL, to);
    return MoveFileExW(wideFrom.c_str(), wideTo.c_str(), kDurableReplace) ? OsResult()
                                                                          : lastFailure(to);
}

OsResult RemoveFile(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    if (wide.empty())
        return OsResult::Failure(EINVAL, path);
    return DeleteFileW(wide.c_str()) || isMissing(GetLastError()) ? OsResult() : lastFailure(path);
}

OsResult RemoveEmptyFolder(const std::string& folder) {
    const std::wstring wide = WideFromUtf8(folder);
    if (wide.empty())
        return OsResult::Failure(EINVAL, folder);
    return RemoveDirectoryW(wide.c_str()) || isMissing(GetLastError()) ? OsResult()
                                                                       : lastFailure(folder);
}

// Windows lets no program flush a folder's names; renames are written through
// (MOVEFILE_WRITE_THROUGH) and the file system's journal keeps made and deleted names. What
// is left to check is that the folder is there.
OsResult SyncFolder(const std::string& folder) {
    return IsFolder(folder) ? OsResult() : OsResult::Failure(ENOENT, folder);
}

// Windows gives large pages only to memory allocated for them, with a privilege that users
// lack: there is nothing to advise for a buffer that exists.
void AdviseLargePages(char*, std::size_t) {}

}  // namespace platform
