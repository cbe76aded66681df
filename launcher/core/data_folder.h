#pragma once
// The "*.data" files of the data folder (settings, categories, items) and their
// replacement as a whole.
//
// A save replaces the complete set of "*.data" files in one transaction, so that whatever
// moment the process or the machine dies at, the folder holds either the complete old set
// or the complete new set:
// 1. Stage: the new files are written into the staging folder ".store-save" inside the data
//    folder and flushed to the disk, then the staging folder itself.
// 2. Commit: the list of the new file names is written to "commit.tmp" in the staging
//    folder, flushed and renamed to "commit"; once the staging folder and the data folder
//    are flushed, the new set is the one that counts.
// 3. Apply: every "*.data" of the data folder that the new set lacks is deleted and each
//    staged file is renamed over its old namesake; the data folder is flushed, then the
//    marker and the staging folder are removed.
// RecoverDataFolder, run before anything under the data folder is read, repeats step 3
// when a commit marker is there and otherwise throws a staging folder away. Each step of
// 3 can be repeated any number of times with the same result, so a death during recovery
// is recovered too. A failure before the commit (a full disk, say) leaves the old set as
// it was. Files that do not match "*.data" and subfolders are never touched.
//
// "*.data" matches as names match here: letter case counts. A name that differs only in
// case from a file of the store ("COUNT.DATA", "Data2.data") is another file that the load
// never read, so no save deletes it.

#include "platform/os_result.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The files of the store in the data folder, in the case in which the launcher writes them.
inline constexpr const char* kSettingsFileName = "set.data";
inline constexpr const char* kCategoryFileName = "count.data";
// "data" + number + ".data".
std::string ItemFileName(std::int32_t number);

// One file of the data folder: its name there and its whole content, or what makes that
// content when the file is written (in place of Bytes), so that a save of many files holds
// the bytes of one at a time.
struct DataFile {
    std::string Name;
    std::string Bytes;
    std::function<std::string()> MakeBytes = {};
};

// The path of name inside folder, with a separator between them when folder lacks one.
std::string InFolder(const std::string& folder, const std::string& name);

// The full paths of the entries of folder that match pattern ("*" any run of characters,
// "?" one, ASCII letters in either case) and are not folders, hidden ones included, sorted
// by name. A separator is added to folder when it lacks one. Subfolders are not searched.
// afterEachEntry, when given, runs after each matching entry (the UI handles window events
// there). A folder that cannot be read gives no entries.
std::vector<std::string> FindFiles(const std::string& folder, const std::string& pattern,
                                   const std::function<void()>& afterEachEntry = {});

// Whether a save replaces (and so may delete) the file of this name in the data folder: a
// name that ends in ".data", unless it differs only in letter case from a file of the store.
bool IsReplacedDataFileName(std::string_view name);

// The names of the files directly in dataFolder that a save replaces, sorted.
std::vector<std::string> ReplacedDataFiles(const std::string& dataFolder);

// What a replacement of the data files did.
struct [[nodiscard]] Replacement {
    // Success when the new set is in place; else the failure with the system's reason.
    platform::OsResult written;
    // The files that were kept as they were because their owner made them read-only.
    std::vector<std::string> keptFiles;

    bool ok() const { return written.ok(); }
    explicit operator bool() const { return ok(); }
};

// Replaces the "*.data" files of dataFolder by files (names ending in ".data", without
// separators) as one transaction. A failure, with the system's reason, when the new set could
// not be written (the old set is then untouched) or, after the commit, could not be put in
// place (the next RecoverDataFolder finishes it then); EINVAL for a set of bad names, EBUSY
// when an earlier replacement could not be finished. A data file that is a symbolic link
// has its target written (crash-safe in the target's folder), never the link replaced; a
// data file that its owner made read-only is neither replaced nor deleted, and is named in
// keptFiles.
Replacement ReplaceDataFiles(const std::string& dataFolder, const std::vector<DataFile>& files);

// What became of a replacement that an earlier run left unfinished in a folder.
enum class LeftOverReplacement {
    None,          // nothing was left over
    Finished,      // it was committed: the new set is now in place
    ThrownAway,    // it was not committed: the old set stands as it was
    Unfinishable,  // it could not be finished or thrown away; it stays as it is
};

// Finishes a committed replacement or throws an unfinished one away (a marker that cannot
// be read counts as committed: nothing is thrown away then).
[[nodiscard]] LeftOverReplacement FinishLeftOverReplacement(const std::string& folder);

// FinishLeftOverReplacement, true unless what was left over is Unfinishable.
[[nodiscard]] bool RecoverDataFolder(const std::string& dataFolder);

// The notice shown when a start finds a replacement left over in folder (Finished or
// ThrownAway: what the folder holds now; Unfinishable: that it stays so).
std::string LeftOverReplacementText(const std::string& folder, LeftOverReplacement outcome);

// The message shown when RecoverDataFolder fails.
std::string RecoveryFailedText(const std::string& dataFolder);

// A message that names files: head, each path on a line of its own, then tail.
std::string FileListText(const std::string& head, const std::vector<std::string>& paths,
                         const std::string& tail);
