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

// The "*.data" files of folder with their contents; unreadable ones are left out and the
// first of them is kept in failure. Names that end in another case (".DATA") are no files of
// a set and stay out.
std::vector<DataFile> readDataFiles(const std::string& folder, platform::OsResult& failure) {
    std::vector<DataFile> files;
    for (const std::string& path : FindFiles(folder, "*.data")) {
        if (!path.ends_with(".data"))
            continue;
        platform::FileRead read = platform::ReadWholeFile(path, platform::kMaxDataFileBytes);
        if (read.ok())
            files.push_back({fileNameOf(path), std::move(read.bytes)});
        else if (failure)
            failure = platform::OsResult::Failure(read.errorNumber, path);
    }
    return files;
}

// Adds to files those of others whose names files lacks.
void addMissing(std::vector<DataFile>& files, std::vector<DataFile> others) {
    for (DataFile& other : others) {
        const bool present = std::any_of(files.begin(), files.end(),
                                         [&](const DataFile& f) { return f.Name == other.Name; });
        if (!present)
            files.push_back(std::move(other));
    }
}

}  // namespace

platform::OsResult BackUpDataFiles(const std::string& dataFolder, const std::string& backupFolder) {
    if (platform::OsResult made = platform::MakeFolder(backupFolder); !made)
        return made;
    if (!RecoverDataFolder(backupFolder))
        return platform::OsResult::Failure(EBUSY, backupFolder);
    platform::OsResult dataRead;
    std::vector<DataFile> files = readDataFiles(dataFolder, dataRead);
    platform::OsResult backupRead;
    addMissing(files, readDataFiles(backupFolder, backupRead));
    // A backup file that could not be read would be deleted by the replacement: keep the old set.
    if (!backupRead)
        return backupRead;
    if (Replacement written = ReplaceDataFiles(backupFolder, files); !written)
        return std::move(written.written);
    return dataRead;
}

RestoreOutcome RestoreDataFiles(const std::string& backupFolder, const std::string& dataFolder) {
    if (!RecoverDataFolder(backupFolder))
        return {RestoreResult::BackupUnfinished, {}};
    platform::OsResult backupRead;  // a backup file that cannot be read is left out, as a copy
    std::vector<DataFile> restored = readDataFiles(backupFolder, backupRead);
    if (restored.empty())
        return {RestoreResult::Done, {}};
    platform::OsResult dataRead;
    addMissing(restored, readDataFiles(dataFolder, dataRead));
    // A data file that could not be read would be deleted by the replacement: keep the old set.
    if (!dataRead)
        return {RestoreResult::DataNotWritten, std::move(dataRead)};
    Replacement written = ReplaceDataFiles(dataFolder, restored);
    return {written ? RestoreResult::Done : RestoreResult::DataNotWritten,
            std::move(written.written)};
}
