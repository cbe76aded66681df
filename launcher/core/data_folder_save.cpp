// The transaction that replaces the "*.data" files of the data folder; the steps are
// described in data_folder.h.

#include "launcher/core/data_folder.h"

#include "platform/files.h"

#include <optional>
#include <set>
#include <string_view>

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

// Deletes the staging folder, the marker first, so that a death half-way through leaves
// nothing that counts as committed. False when something of it stays.
bool discardStaging(const std::string& dataFolder, const std::string& stagingFolder) {
    bool done = platform::RemoveFile(stagingFolder + kMarkerName);
    const auto entries = platform::ListFolder(stagingFolder);
    for (const platform::FolderEntry& entry :
         entries.value_or(std::vector<platform::FolderEntry>{}))
        done = platform::RemoveFile(stagingFolder + entry.name) && done;
    done = platform::RemoveEmptyFolder(stagingFolder) && done;
    return platform::SyncFolder(dataFolder) && done;
}

// Writes every file before it waits for any, so that one flush can serve them all.
bool stageFiles(const std::string& stagingFolder, const std::vector<DataFile>& files) {
    for (const DataFile& file : files) {
        if (!platform::WriteFile(stagingFolder + file.Name, file.Bytes))
            return false;
    }
    for (const DataFile& file : files) {
        if (!platform::SyncFile(stagingFolder + file.Name))
            return false;
    }
    return platform::SyncFolder(stagingFolder);
}

bool commit(const std::string& dataFolder, const std::string& stagingFolder,
            const std::vector<DataFile>& files) {
    const std::string temp = stagingFolder + kMarkerTempName;
    return platform::WriteFile(temp, markerText(files)) && platform::SyncFile(temp) &&
           platform::RenameFile(temp, stagingFolder + kMarkerName) &&
           platform::SyncFolder(stagingFolder) && platform::SyncFolder(dataFolder);
}

// Puts a committed set in place; safe to repeat after a death at any point.
bool applyCommitted(const std::string& dataFolder, const std::string& stagingFolder,
                    const std::vector<std::string>& names) {
    const std::string folder = InFolder(dataFolder, "");
    const std::set<std::string> wanted(names.begin(), names.end());
    bool done = true;
    for (const std::string& name : ReplacedDataFiles(folder)) {
        if (!wanted.contains(name))
            done = platform::RemoveFile(folder + name) && done;
    }
    for (const std::string& name : names) {
        if (platform::FileExists(stagingFolder + name))
            done = platform::RenameFile(stagingFolder + name, folder + name) && done;
    }
    if (!done || !platform::SyncFolder(folder))
        return false;
    discardStaging(folder, stagingFolder);
    return true;
}

}  // namespace

bool ReplaceDataFiles(const std::string& dataFolder, const std::vector<DataFile>& files) {
    if (!isValidSet(files) || !RecoverDataFolder(dataFolder))
        return false;
    const std::string stagingFolder = stagingFolderOf(dataFolder);
    if (!platform::MakeFolder(stagingFolder))
        return false;
    if (!stageFiles(stagingFolder, files) || !commit(dataFolder, stagingFolder, files)) {
        discardStaging(dataFolder, stagingFolder);
        return false;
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
    const platform::FileRead marker =
        platform::ReadWholeFile(stagingFolder + kMarkerName, platform::kMaxDataFileBytes);
    if (!marker.ok() && marker.failure != platform::FileRead::Failure::Missing)
        return LeftOverReplacement::Unfinishable;  // it may be committed: leave it be
    if (const auto names = namesOfMarker(marker.bytes))
        return applyCommitted(folder, stagingFolder, *names) ? LeftOverReplacement::Finished
                                                             : LeftOverReplacement::Unfinishable;
    return discardStaging(folder, stagingFolder) ? LeftOverReplacement::ThrownAway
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
