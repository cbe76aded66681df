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
// complete false.
std::vector<DataFile> readDataFiles(const std::string& folder, bool& complete) {
    std::vector<DataFile> files;
    for (const std::string& path : FindFiles(folder, "*.data")) {
        platform::FileRead read = platform::ReadWholeFile(path, platform::kMaxDataFileBytes);
        if (read.ok())
            files.push_back({fileNameOf(path), std::move(read.bytes)});
        else
            complete = false;
    }
    return files;
}

}  // namespace

bool BackUpDataFiles(const std::string& dataFolder, const std::string& backupFolder) {
    platform::MakeFolder(backupFolder);
    bool complete = true;
    for (const DataFile& file : readDataFiles(dataFolder, complete))
        complete =
            platform::WriteWholeFile(InFolder(backupFolder, file.Name), file.Bytes) && complete;
    return complete;
}

bool RestoreDataFiles(const std::string& backupFolder, const std::string& dataFolder) {
    bool backupComplete = true;  // a backup file that cannot be read is left out, as a copy
    std::vector<DataFile> restored = readDataFiles(backupFolder, backupComplete);
    if (restored.empty())
        return true;
    bool dataComplete = true;
    for (DataFile& current : readDataFiles(dataFolder, dataComplete)) {
        const bool inBackup = std::any_of(restored.begin(), restored.end(), [&](const DataFile& f) {
            return f.Name == current.Name;
        });
        if (!inBackup)
            restored.push_back(std::move(current));
    }
    // A data file that could not be read would be deleted by the replacement: keep the old set.
    return dataComplete && ReplaceDataFiles(dataFolder, restored);
}
