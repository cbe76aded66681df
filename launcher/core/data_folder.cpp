#include "launcher/core/data_folder.h"

#include "platform/files.h"

#include <string_view>

namespace {

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Wildcard match: "*" matches any run of characters, "?" exactly one; ASCII letters match
// in either case, as the file names of the original platform do.
bool matchesPattern(std::string_view name, std::string_view pattern) {
    std::size_t n = 0, p = 0;
    std::size_t starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || asciiLower(pattern[p]) == asciiLower(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

}  // namespace

std::string InFolder(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + '/' + name;
}

std::vector<std::string> FindFiles(const std::string& folder, const std::string& pattern,
                                   const std::function<void()>& afterEachEntry) {
    const std::string prefix = InFolder(folder, "");
    std::vector<std::string> paths;
    const auto entries = platform::ListFolder(prefix);
    if (!entries)
        return paths;
    for (const platform::FolderEntry& entry : *entries) {
        if (!matchesPattern(entry.name, pattern))
            continue;
        if (!entry.isFolder)
            paths.push_back(prefix + entry.name);
        if (afterEachEntry)
            afterEachEntry();
    }
    return paths;
}

void DeleteDataFiles(const std::string& dataFolder) {
    for (const std::string& path : FindFiles(dataFolder, "*.data"))
        platform::RemoveFile(path);
}
