#pragma once
// The one backup of the store: the "*.data" files of the data folder copied into the backup
// folder beside it, and copied back.

#include <string>

// Copies every "*.data" file of dataFolder into backupFolder (made when missing), each
// replacing its namesake whole; files of the backup that the data folder lacks stay. A file
// that cannot be read or written is left and the next one copied. True when every file was
// copied.
bool BackUpDataFiles(const std::string& dataFolder, const std::string& backupFolder);

// Copies every "*.data" file of backupFolder into dataFolder in one transaction with the
// data files that the backup lacks: after a crash the folder holds either the old set or
// the restored one. A missing or empty backup folder copies nothing and counts as done.
// False when the restored set could not be put in place (the old set then stands).
bool RestoreDataFiles(const std::string& backupFolder, const std::string& dataFolder);
