/*
 * Name and folder helpers for the store's files. FindFiles lists a folder through an ASCII
 * case-insensitive wildcard matcher. IsReplacedDataFileName and ReplacedDataFiles choose which
 * "*.data" files a replacement of the whole set covers, leaving out case variants of the store's
 * own names. FileListText joins paths for messages.
 */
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
    // starAt and resumeAt record the last star and the name position it currently stops at, so a
    // failed match can backtrack there.
    std::size_t n = 0, p = 0;
    std::size_t starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // At first the star matches nothing.
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || asciiLower(pattern[p]) == asciiLower(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            // On a mismatch after a star, the star takes one more character and matching starts
            // again. For "data12.data" against "*.data", the star grows until n is 6, where
            // ".data" matches.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match the empty remainder.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// The name with ASCII capitals made small.
std::string asciiLowered(std::string_view name) {
    std::string lowered(name);
    for (char& c : lowered)
        c = asciiLower(c);
    return lowered;
}

// Whether a name (in small letters) is one of the store's files: the settings file, the
// category file or an item file "data" + a number from 1 without leading zeros + ".data".
bool isStoreFileName(std::string_view name) {
    if (name == kSettingsFileName || name == kCategoryFileName)
        return true;
    constexpr std::string_view prefix = "data", extension = ".data";
    if (!name.starts_with(prefix) || !name.ends_with(extension))
        return false;
    const std::string_view number =
        name.substr(prefix.size(), name.size() - prefix.size() - extension.size());
    // The number part rejects "data.data" because it is empty and "data01.data" because of the
    // leading zero.
    return !number.empty() && number.front() != '0' &&
           number.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::string ItemFileName(std::int32_t number) {
    return "data" + std::to_string(number) + ".data";
}

bool IsReplacedDataFileName(std::string_view name) {
    if (!name.ends_with(".data"))
        return false;
    const std::string lowered = asciiLowered(name);
    // A name counts when it is already lower-case, or when its lowered form is no store name:
    // "Notes.data" counts, but "Data3.data" does not, because it is a case variant of
    // "data3.data".
    return lowered == name || !isStoreFileName(lowered);
}

std::string InFolder(const std::string& folder, const std::string& name) {
    // An empty folder yields the bare name, and a missing separator is added.
    return folder.empty() || folder.back() == '/' ? folder + name : folder + '/' + name;
}

std::vector<std::string> FindFiles(const std::string& folder, const std::string& pattern,
                                   const std::function<void()>& afterEachEntry) {
    const std::string prefix = InFolder(folder, "");
    std::vector<std::string> paths;
    const auto entries = platform::ListFolder(prefix);
    // A folder that cannot be listed gives the same empty result as an empty folder.
    if (!entries)
        return paths;
    for (const platform::FolderEntry& entry : *entries) {
        if (!matchesPattern(entry.name, pattern))
            continue;
        // Matching folders are left out of the result but still trigger the callback.
        if (!entry.isFolder)
            paths.push_back(prefix + entry.name);
        if (afterEachEntry)
            afterEachEntry();
    }
    return paths;
}

std::vector<std::string> ReplacedDataFiles(const std::string& dataFolder) {
    const std::string folder = InFolder(dataFolder, "");
    std::vector<std::string> names;
    for (const std::string& path : FindFiles(folder, "*.data")) {
        std::string name = path.substr(folder.size());
        if (IsReplacedDataFileName(name))
            names.push_back(std::move(name));
    }
    return names;
}

std::string FileListText(const std::string& head, const std::vector<std::string>& paths,
                         const std::string& tail) {
    std::string text = head;
    // Each path is followed by a newline, so the tail comes after the last line.
    for (const std::string& path : paths)
        text += path + "\n";
    return text + tail;
}
