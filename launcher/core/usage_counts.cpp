/*
 * Keeps a start count and a last-start time for each item in a tab-separated text file. Load
 * parses the file into a map keyed by item path, RecordStart changes only the map, and Save writes
 * the whole map back. When Load finds the file present but unreadable, fileKept_ stays set until
 * the next Load and makes Save write nothing, so this run's counts never replace that file.
 */
#include "launcher/core/usage_counts.h"

#include "platform/files.h"

#include <charconv>
#include <string_view>

namespace {

// 64 << 20 bytes, 64 MiB: the size cap handed to ReadWholeFile.
constexpr std::uint64_t kMaxUsageFileBytes = 64 << 20;

// Parses a decimal number at the start of line and, only when a tab follows it, drops the number
// and the tab from line. For example "3\t170\t/bin/x" gives 3 and leaves "170\t/bin/x". On false
// the line is left as it was.
bool readNumber(std::string_view& line, std::int64_t& number) {
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), number);
    // The end check comes first so that *end is never read past the line.
    if (error != std::errc() || end == line.data() + line.size() || *end != '\t')
        return false;
    line.remove_prefix(static_cast<std::size_t>(end - line.data()) + 1);
    return true;
}

}  // namespace

// One line per item: count, tab, last start, tab, path.
platform::OsResult UsageCounts::Load(const std::string& path) {
    path_ = path;
    usage_.clear();
    // Raised even when the read then fails, since the map has just been emptied.
    ++version_;
    const platform::FileRead file = platform::ReadWholeFile(path, kMaxUsageFileBytes);
    // A missing file is read as no starts; any other failure keeps the file and makes Save skip
    // it.
    fileKept_ = !file.ok() && file.failure != platform::FileRead::Failure::Missing;
    if (fileKept_)
        return platform::OsResult::Failure(file.errorNumber, path);
    std::string_view rest = file.bytes;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        ItemUsage usage;
        // A line counts only with both numbers, each followed by a tab, and a non-empty path; a
        // later line with the same path replaces an earlier one.
        if (readNumber(line, usage.count) && readNumber(line, usage.lastStart) && !line.empty())
            usage_[std::string(line)] = usage;
    }
    return {};
}

platform::OsResult UsageCounts::Save() const {
    // path_ is empty until Load has been given a path.
    if (fileKept_ || path_.empty())
        return {};
    std::string bytes;
    // Lines follow the unordered_map's order, which may differ from one save to the next.
    for (const auto& [itemPath, usage] : usage_)
        bytes += std::to_string(usage.count) + '\t' + std::to_string(usage.lastStart) + '\t' +
                 itemPath + '\n';
    return platform::WriteWholeFile(path_, bytes);
}

void UsageCounts::RecordStart(const std::string& itemPath, std::int64_t now) {
    if (itemPath.empty() || itemPath.find('\n') != std::string::npos)
        return;  // a path the file cannot keep on one line
    // operator[] makes a zeroed entry on a first start, so that item's count becomes 1.
    ItemUsage& usage = usage_[itemPath];
    ++usage.count;
    usage.lastStart = now;
    ++version_;
}

ItemUsage UsageCounts::Of(const std::string& itemPath) const {
    const auto found = usage_.find(itemPath);
    return found == usage_.end() ? ItemUsage{} : found->second;
}

std::string UsageSaveFailedText(const platform::OsResult& failure) {
    return platform::WithReason("无法把启动次数保存到文件 " + failure.subject() +
                                    "，它们留在内存中，下次启动项目时再保存。",
                                failure.errorNumber());
}

std::string UsageUnreadableText(const platform::OsResult& failure) {
    return platform::WithReason("无法读取启动次数文件 " + failure.subject() +
                                    "。本次运行不会写入它，搜索结果不按启动次数排列。",
                                failure.errorNumber());
}
