#include "launcher/items/launch/item_paths.h"

#include "platform/files.h"

bool IsFolderPath(std::string& path) {
    // The root folder keeps its only "/": without it, it would name nothing.
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return platform::IsFolder(path);
}

std::string ItemFolder(std::string& path) {
    if (IsFolderPath(path))
        return path;
    const std::size_t separator = path.rfind('/');
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string DefaultItemName(std::string_view path) {
    // A path in Windows form (a shortcut's "C:\Games\Doom.exe") is split at "\" too; a path
    // of this system, which starts with "/", keeps a "\" as part of a file name.
    const std::size_t separator =
        path.starts_with('/') ? path.rfind('/') : path.find_last_of("/\\");
    std::string_view name =
        separator == std::string_view::npos ? std::string_view() : path.substr(separator + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    return std::string(name.empty() ? path : name);
}

std::string FileTypeText(std::string& path) {
    if (IsFolderPath(path))
        return "文件夹";
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? "未知类型" : path.substr(dot);
}

std::vector<std::string> SplitDropText(std::string_view text) {
    std::vector<std::string> paths;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        paths.emplace_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
    }
    return paths;
}
