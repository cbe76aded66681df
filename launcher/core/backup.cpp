#include "launcher/core/backup.h"

#include "launcher/core/data_folder.h"
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace {

std::string fileNameOf(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// The "*.data" files of folder with their contents; unreadable ones are left out and named,
// with the reason, in failures. Names that end in another case (".DATA") are no files of a
// set and stay out.
std::vector<DataFile> readDataFiles(const std::string& folder,
                                    std::vector<platform::OsResult>& failures) {
    std::vector<DataFile> files;
    for (const std::string& path : FindFiles(folder, "*.data")) {
        if (!path.ends_with(".data"))
            continue;
        platform::FileRead read = platform::ReadWholeFile(path, platform::kMaxDataFileBytes);
        if (read.ok())
            files.push_back({fileNameOf(path), std::move(read.bytes)});
        else
            failures.push_back(platform::OsResult::Failure(read.errorNumber, path));
    }
    return files;
}

bool hasFileNamed(const std::vector<DataFile>& files, const std::string& name) {
    return std::any_of(files.begin(), files.end(),
                       [&](const DataFile& file) { return file.Name == name; });
}

// The first failure, or success when there is none.
platform::OsResult firstOf(std::vector<platform::OsResult> failures) {
    return failures.empty() ? platform::OsResult() : std::move(failures.front());
}

// Adds to files those of others whose names files lacks.
void addMissing(std::vector<DataFile>& files, std::vector<DataFile> others) {
    for (DataFile& other : others) {
        if (!hasFileNamed(files, other.Name))
            files.push_back(std::move(other));
    }
}

}  // namespace

platform::OsResult BackUpDataFiles(const std::string& dataFolder, const std::string& backupFolder) {
    if (platform::OsResult made = platform::MakeFolder(backupFolder); !made)
        return made;
    if (!RecoverDataFolder(backupFolder))
        return platform::OsResult::Failure(EBUSY, backupFolder);
    std::vector<platform::OsResult> dataUnread;
    std::vector<DataFile> files = readDataFiles(dataFolder, dataUnread);
    std::vector<platform::OsResult> backupUnread;
    addMissing(files, readDataFiles(backupFolder, backupUnread));
    // A backup file that could not be read would be deleted by the replacement: keep the old set.
    if (!backupUnread.empty())
        return firstOf(std::move(backupUnread));
    if (Replacement written = ReplaceDataFiles(backupFolder, files); !written)
        return std::move(written.written);
    return firstOf(std::move(dataUnread));
}

RestoreOutcome RestoreDataFiles(const std::string& backupFolder, const std::string& dataFolder) {
    if (!RecoverDataFolder(backupFolder))
        return {RestoreResult::BackupUnfinished, {}, {}};
    std::vector<platform::OsResult> backupUnread;  // left out, as a copy that failed
    std::vector<DataFile> restored = readDataFiles(backupFolder, backupUnread);
    if (restored.empty())
        return {RestoreResult::Done, {}, {}};
    std::vector<platform::OsResult> dataUnread;
    std::vector<DataFile> current = readDataFiles(dataFolder, dataUnread);
    // An unreadable data file that the backup lacks would be deleted by the replacement:
    // keep the old set. The others are replaced by the backup's copies.
    for (platform::OsResult& unread : dataUnread)
        if (!hasFileNamed(restored, fileNameOf(unread.subject())))
            return {RestoreResult::DataNotRead, std::move(unread), {}};
    addMissing(restored, std::move(current));
    Replacement written = ReplaceDataFiles(dataFolder, restored);
    return {written ? RestoreResult::Done : RestoreResult::DataNotWritten,
            std::move(written.written), std::move(written.keptFiles)};
}
