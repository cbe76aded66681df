#pragma once
// The path rules of launch items: whether a path is a folder, the folder an item starts
// in, the name and type text a dropped path gets, and the paths of one drop. Paths are
// UTF-8 texts with "/" as the separator.

#include <string>
#include <string_view>
#include <vector>

// Removes one trailing "/" from path (the caller's text changes), then tells whether a
// folder of exactly that name exists. "/" itself stays "/", the root folder.
bool IsFolderPath(std::string& path);

// The folder an item starts in: the (shortened) path itself for a folder, otherwise the
// text up to and including the last "/", or "" when there is none.
std::string ItemFolder(std::string& path);

// The name a new item gets: the file name without its last extension, or the whole path
// when that leaves nothing (a path ending in "/", without "/", or a dot file). A path that
// does not start with "/" (a Windows shortcut's target) is split at "\" as well.
std::string DefaultItemName(std::string_view path);

// "文件夹" for a folder (through IsFolderPath, so path may lose a trailing "/"), otherwise
// the text from the last "." on, such as ".lnk", or "未知类型" when there is no ".".
std::string FileTypeText(std::string& path);

// The paths of a drop's text: a single path, or each path followed by CR LF.
std::vector<std::string> SplitDropText(std::string_view text);
