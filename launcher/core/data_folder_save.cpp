// The transaction that replaces the "*.data" files of the data folder; the steps are
// described in data_folder.h.

#include "launcher/core/data_folder.h"

#include "platform/files.h"

#include <cerrno>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kStagingFolderName = ".store-save";
constexpr const char* kMarkerName = "commit";
constexpr const char* kMarkerTempName = "commit.tmp";
// The last line of a complete marker.
constexpr std::string_view kMarkerEnd = "end";

std::string stagingFolderOf(const std::string& dataFolder) {
    return InFolder(dataFolder, std::string(kStagingFolderName) + '/');
}

bool isDataFileName(std::string_view name) {
    constexpr std::string_view extension = ".data";
    return name.size() > extension.size() && name.ends_with(extension) &&
           name.find_first_of(std::string_view("/\n\r\0", 4)) == std::string_view::npos;
}

bool isValidSet(const std::vector<DataFile>& files) {
    std::set<std::string_view> names;
    for (const DataFile& file : files) {
        if (!isDataFileName(file.Name) || !names.insert(file.Name).second)
            return false;
    }
    return true;
}

std::string markerText(const std::vector<DataFile>& files) {
    std::string text;
    for (const DataFile& file : files)
        text += file.Name + '\n';
    text += kMarkerEnd;
    text += '\n';
    return text;
}

// The names of the committed set, or nothing when there is no complete marker.
std::optional<std::vector<std::string>> namesOfMarker(const std::string& text) {
    const std::string endLine = std::string(kMarkerEnd) + '\n';
    if (!text.ends_with(endLine))
        return std::nullopt;
    std::string_view lines(text);
    lines.remove_suffix(endLine.size());
    std::vector<std::string> names;
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        if (end == std::string_view::npos || !isDataFileName(lines.substr(0, end)))
            return std::nullopt;
        names.emplace_back(lines.substr(0, end));
        lines.remove_prefix(end + 1);
    }
    return names;
}

// Keeps the first failure of a run of steps that all run.
void keepFirstFailure(platform::OsResult& first, platform::OsResult next) {
    if (first && !next)
        first = std::move(next);
}

// Removes what a staging folder holds and then the folder. A committed set that is in place
// keeps its marker to the last, so that a death on the way is finished again and told as
// finished; only an empty folder can be left, which then tells nothing wrong.
platform::OsResult removeStaging(const std::string& dataFolder, const std::string& stagingFolder) {
    platform::OsResult done;
    const auto entries = platform::ListFolder(stagingFolder);
    for (const platform::FolderEntry& entry :
         entries.value_or(std::vector<platform::FolderEntry>{})) {
        if (entry.name != kMarkerName)
            keepFirstFailure(done, platform::RemoveFile(stagingFolder + entry.name));
    }
    keepFirstFailure(done, platform::RemoveFile(stagingFolder + kMarkerName));
    keepFirstFailure(done, platform::RemoveEmptyFolder(stagingFolder));
    keepFirstFailure(done, platform::SyncFolder(dataFolder));
    return done;
}

// Deletes the staging folder, the marker first, so that a death half-way through leaves
// nothing that counts as committed. A failure when something of it stays.
platform::OsResult discardStaging(const std::string& dataFolder, const std::string& stagingFolder) {
    platform::OsResult done = platform::RemoveFile(stagingFolder + kMarkerName);
    keepFirstFailure(done, removeStaging(dataFolder, stagingFolder));
    return done;
}

// Writes every file before it waits for any, so that one flush can serve them all.
platform::OsResult stageFiles(const std::string& stagingFolder,
                              const std::vector<DataFile>& files) {
    for (const DataFile& file : files) {
        const std::string made = file.MakeBytes ? file.MakeBytes() : std::string();
        if (platform::OsResult written =
                platform::WriteFile(stagingFolder + file.Name, file.MakeBytes ? made : file.Bytes);
            !written)
            return written;
    }
    for (const DataFile& file : files) {
        if (platform::OsResult synced = platform::SyncFile(stagingFolder + file.Name); !synced)
            return synced;
    }
    return platform::SyncFolder(stagingFolder);
}

platform::OsResult commit(const std::string& dataFolder, const std::string& stagingFolder,
                          const std::vector<DataFile>& files) {
    const std::string temp = stagingFolder + kMarkerTempName;
    platform::OsResult result = platform::WriteFile(temp, markerText(files));
    if (result)
        result = platform::SyncFile(temp);
    if (result)
        result = platform::RenameFile(temp, stagingFolder + kMarkerName);
    if (result)
        result = platform::SyncFolder(stagingFolder);
    if (result)
        result = platform::SyncFolder(dataFolder);
    return result;
}

// Puts one staged file in the place of its namesake: a read-only one is kept (and named in
// kept), a link has its target written, anything else is replaced by a rename.
platform::OsResult putInPlace(const std::string& staged, const std::string& target,
                              std::vector<std::string>& kept) {
    if (platform::IsReadOnlyFile(target)) {
        kept.push_back(target);
        return platform::RemoveFile(staged);
    }
    if (platform::IsLink(target)) {
        platform::FileRead bytes = platform::ReadWholeFile(staged, platform::kMaxDataFileBytes);
        if (!bytes.ok())
            return platform::OsResult::Failure(bytes.errorNumber, staged);
        if (platform::OsResult written = platform::WriteWholeFile(target, bytes.bytes); !written)
            return written;
        return platform::RemoveFile(staged);
    }
    return platform::RenameFile(staged, target);
}

// Puts a committed set in place; safe to repeat after a death at any point.
Replacement applyCommitted(const std::string& dataFolder, const std::string& stagingFolder,
                           const std::vector<std::string>& names) {
    const std::string folder = InFolder(dataFolder, "");
    const std::set<std::string> wanted(names.begin(), names.end());
    Replacement done;
    for (const std::string& name : ReplacedDataFiles(folder)) {
        if (wanted.contains(name))
            continue;
        if (platform::IsReadOnlyFile(folder + name))
            done.keptFiles.push_back(folder + name);
        else
            keepFirstFailure(done.written, platform::RemoveFile(folder + name));
    }
    for (const std::string& name : names) {
        if (platform::FileExists(stagingFolder + name))
            keepFirstFailure(done.written,
                             putInPlace(stagingFolder + name, folder + name, done.keptFiles));
    }
    if (done)
        done.written = platform::SyncFolder(folder);
    if (!done)
        return done;
    // The new set is in place and durable; a staging folder that stays is finished again by
    // the next start.
    (void)removeStaging(folder, stagingFolder);
    return done;
}

}  // namespace

Replacement ReplaceDataFiles(const std::string& dataFolder, const std::vector<DataFile>& files) {
    if (!isValidSet(files))
        return {platform::OsResult::Failure(EINVAL, dataFolder), {}};
    if (!RecoverDataFolder(dataFolder))
        return {platform::OsResult::Failure(EBUSY, stagingFolderOf(dataFolder)), {}};
    const std::string stagingFolder = stagingFolderOf(dataFolder);
    if (platform::OsResult made = platform::MakeFolder(stagingFolder); !made)
        return {std::move(made), {}};
    platform::OsResult written = stageFiles(stagingFolder, files);
    if (written)
        written = commit(dataFolder, stagingFolder, files);
    if (!written) {
        (void)discardStaging(dataFolder, stagingFolder);  // what stays, the next save removes
        return {std::move(written), {}};
    }
    std::vector<std::string> names;
    for (const DataFile& file : files)
        names.push_back(file.Name);
    return applyCommitted(dataFolder, stagingFolder, names);
}

LeftOverReplacement FinishLeftOverReplacement(const std::string& folder) {
    const std::string stagingFolder = stagingFolderOf(folder);
    if (!platform::IsFolder(stagingFolder))
        return LeftOverReplacement::None;
    // An empty staging folder is the last step of a finished replacement (or the first of one
    // that wrote nothing): the folder holds a whole set either way, and nothing needs telling.
    if (const auto entries = platform::ListFolder(stagingFolder); entries && entries->empty())
        return platform::RemoveEmptyFolder(stagingFolder).ok() ? LeftOverReplacement::None
                                                               : LeftOverReplacement::Unfinishable;
    const platform::FileRead marker =
        platform::ReadWholeFile(stagingFolder + kMarkerName, platform::kMaxDataFileBytes);
    if (!marker.ok() && marker.failure != platform::FileRead::Failure::Missing)
        return LeftOverReplacement::Unfinishable;  // it may be committed: leave it be
    if (const auto names = namesOfMarker(marker.bytes))
        return applyCommitted(folder, stagingFolder, *names).ok()
                   ? LeftOverReplacement::Finished
                   : LeftOverReplacement::Unfinishable;
    return discardStaging(folder, stagingFolder).ok() ? LeftOverReplacement::ThrownAway
                                                      : LeftOverReplacement::Unfinishable;
}

bool RecoverDataFolder(const std::string& dataFolder) {
    return FinishLeftOverReplacement(dataFolder) != LeftOverReplacement::Unfinishable;
}

std::string LeftOverReplacementText(const std::string& folder, LeftOverReplacement outcome) {
    const std::string interrupted = "上次对文件夹 " + folder + " 的写入在中途被打断";
    switch (outcome) {
        case LeftOverReplacement::Finished:
            return interrupted + "，本次启动已把它完成：文件夹中是那次写入的新数据。";
        case LeftOverReplacement::ThrownAway:
            return interrupted + "，没有完成：文件夹中仍是那次写入之前的数据，没有丢失。";
        case LeftOverReplacement::Unfinishable:
            return interrupted + "，也无法收尾：文件夹保持原样，在它收尾之前不会再写入。";
        case LeftOverReplacement::None:
            break;
    }
    return {};
}

std::string RecoveryFailedText(const std::string& dataFolder) {
    return "上次退出时的保存没有完成，也无法在文件夹 " + dataFolder +
           " 中收尾。本次运行不会保存分类和项目，数据文件保持原样。";
}
