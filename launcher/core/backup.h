#pragma once
// The one backup of the store: the "*.data" files of the data folder copied into the backup
// folder beside it, and copied back. Both copies are replacements of a whole set of files
// (data_folder.h): whatever moment the process dies at, each folder holds its old set or
// its new one, and the next start finishes or throws away what was left over.

#include "platform/os_result.h"

#include <string>
#include <vector>

// Copies every "*.data" file of dataFolder into backupFolder (made when missing) in one
// transaction, each replacing its namesake; files of the backup that the data folder lacks
// stay. A data file that cannot be read keeps its old copy in the backup. Success when every
// file was copied; otherwise the first failure with its reason (nothing of the backup was
// changed when the new set could not be written).
platform::OsResult BackUpDataFiles(const std::string& dataFolder, const std::string& backupFolder);

enum class RestoreResult {
    Done,              // the backup's files are in place (or there were none to restore)
    BackupUnfinished,  // a backup left over unfinished could not be finished: nothing copied
    DataNotRead,       // a data file that the backup lacks could not be read: nothing copied
    DataNotWritten,    // the restored set could not be put in place: the old set stands
};

struct [[nodiscard]] RestoreOutcome {
    RestoreResult result = RestoreResult::Done;
    platform::OsResult failure;  // the file that was not read or written, and why
    // Data files that their owner made read-only: kept as they were (Done).
    std::vector<std::string> keptFiles;
};

// Copies every "*.data" file of backupFolder into dataFolder in one transaction with the
// data files that the backup lacks: after a crash the folder holds either the old set or
// the restored one. A data file that cannot be read is replaced by the backup's copy; one
// that the backup lacks would be lost, and stops the restore. A missing or empty backup
// folder copies nothing and counts as done.
RestoreOutcome RestoreDataFiles(const std::string& backupFolder, const std::string& dataFolder);
