#pragma once
// Where the launcher keeps its files, decided once at start-up; everything that names a
// data, backup, cookie or usage file asks the folders decided here.
//
// Portable: the program's folder holds a "data" folder or a marker file "portable", and this
// user can write there (into "data" when it exists, else into the program's folder): "data/"
// and "backup/" lie beside the program. A build tree, a user's own copy and a folder on a
// stick are portable.
// Installed: otherwise (a package under /usr, or a copy that another user owns): the user's
// own "$XDG_DATA_HOME/<app id>/", or "~/.local/share/<app id>/" when XDG_DATA_HOME is unset,
// empty or not an absolute path; it is made with mode 0700 and holds "data/" and "backup/".
//
// The "data" folder that was decided on is made when missing and checked: a folder that
// cannot be read or written is a fault that names it and the reason, and then no other
// folder is used in its place.

#include "platform/folder_access.h"

#include <optional>
#include <string>

// The launcher's id in the desktop's files (desktop entry, icon, metadata) and the name of
// its folder under the user's data folder; the command that starts an installed launcher.
// The build reads both from here for the files it installs.
inline constexpr char kAppId[] = "org.olvadi.OlvadiII";
inline constexpr char kCommandName[] = "olvadi";

// The file that makes a program folder without "data" portable.
inline constexpr const char* kPortableMarkerName = "portable";

enum class DataKind { Portable, Installed };

struct DataLocation {
    DataKind kind = DataKind::Portable;
    std::string dataFolder;                      // ends in "data/"
    std::string backupFolder;                    // ends in "backup/"
    std::optional<platform::FolderFault> fault;  // set when the data folder cannot be used
};

// The folders of the user that the rule reads; taken from the environment at start-up,
// given by the tests.
struct UserFolders {
    std::string xdgDataHome;  // $XDG_DATA_HOME as set, possibly empty or relative
    std::string home;         // the user's home folder
};

// $XDG_DATA_HOME, and $HOME or, when that is unset or not absolute, the home folder of the
// user's account.
UserFolders UserFoldersOfThisProcess();

// Decides where the data lives for a program in programFolder (ending in "/"), makes the
// folders that the installed kind needs and checks the data folder.
[[nodiscard]] DataLocation LocateData(const std::string& programFolder, const UserFolders& user);

// The message shown when the data folder cannot be used: the folder and the reason.
std::string DataFolderFaultText(const platform::FolderFault& fault);
