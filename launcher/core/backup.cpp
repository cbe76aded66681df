#include "launcher/core/backup.h"

#include "launcher/core/data_folder.h"
#include "platform/files.h"

#include <algorithm>
#include <vector>

namespace {

std::string fileNameOf(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// The "*.data" files of folder with their contents; unreadable ones are left out and make
// complete false. Names that end in another case (".DATA") are no files of a set and stay
// out.
std::vector<DataFile> readDataFiles(const std::string& folder, bool& complete) {
    std::vector<DataFile> files;
    for (const std::string& path : FindFiles(folder, "*.data")) {
        if (!path.ends_with(".data"))
            continue;
        platform::FileRead read = platform::ReadWholeFile(path, platform::kMaxDataFileBytes);
        if (read.ok())
            files.push_back({fileNameOf(path), std::move(read.bytes)});
        else
            complete = false;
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

bool BackUpDataFiles(const std::string& dataFolder, const std::string& backupFolder) {
    if (!platform::MakeFolder(backupFolder) || !RecoverDataFolder(backupFolder))
        return false;
    bool dataComplete = true;
    std::vector<DataFile> files = readDataFiles(dataFolder, dataComplete);
    bool backupComplete = true;
    addMissing(files, readDataFiles(backupFolder, backupComplete));
    // A backup file that could not be read would be deleted by the replacement: keep the old set.
    return backupComplete && ReplaceDataFiles(backupFolder, files) && dataComplete;
}

RestoreResult RestoreDataFiles(const std::string& backupFolder, const std::string& dataFolder) {
    if (!RecoverDataFolder(backupFolder))
        return RestoreResult::BackupUnfinished;
    bool backupComplete = true;  // a backup file that cannot be read is left out, as a copy
    std::vector<DataFile> restored = readDataFiles(backupFolder, backupComplete);
    if (restored.empty())
        return RestoreResult::Done;
    bool dataComplete = true;
    addMissing(restored, readDataFiles(dataFolder, dataComplete));
    // A data file that could not be read would be deleted by the replacement: keep the old set.
    return dataComplete && ReplaceDataFiles(dataFolder, restored) ? RestoreResult::Done
                                                                  : RestoreResult::DataNotWritten;
}
