#include "platform/autostart.h"

#include "base/desktop_entry.h"
#include "base/registry_path.h"
#include "platform/files.h"
#include "platform/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cctype>
#include <optional>

namespace platform {
namespace {

// The autostart entry's value name when path names a value under a "Run" key.
std::optional<std::string> runValueName(const std::string& path) {
    const std::optional<base::RegistryPath> split = base::SplitRegistryPath(path);
    if (!split)
        return std::nullopt;
    const std::size_t last = split->keyPath.rfind('\\');
    const std::string key =
        last == std::string::npos ? split->keyPath : split->keyPath.substr(last + 1);
    if (key != "Run")
        return std::nullopt;
    return split->valueName;
}

// The file-name characters of a value name, which also name the entry.
std::string entryName(const std::string& valueName) {
    std::string name;
    for (char c : valueName)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')
            name += c;
    return name;
}

}  // namespace

std::string AutoStartEntryPath(const std::string& valueName) {
    const QString configFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return (configFolder + "/autostart/" + QString::fromStdString(entryName(valueName)) +
            ".desktop")
        .toStdString();
}

bool AutoStartEntryExists(const std::string& valueName) {
    return QFileInfo::exists(QString::fromStdString(AutoStartEntryPath(valueName)));
}

bool RegistryValueExists(const std::string& path) {
    const std::optional<std::string> valueName = runValueName(path);
    return valueName && AutoStartEntryExists(*valueName);
}

bool WriteRegistryText(const std::string& path, const std::string& text) {
    const std::optional<std::string> valueName = runValueName(path);
    if (!valueName || entryName(*valueName).empty())
        return false;
    const std::string entryPath = AutoStartEntryPath(*valueName);
    const std::string entry = "[Desktop Entry]\nType=Application\nName=" + entryName(*valueName) +
                              "\nExec=" + base::ExecValue({text}) +
                              "\nX-GNOME-Autostart-enabled=true\n";
    return QDir().mkpath(QString::fromStdString(FolderOf(entryPath))) &&
           WriteWholeFile(entryPath, entry);
}

bool DeleteRegistryValue(const std::string& path) {
    const std::optional<std::string> valueName = runValueName(path);
    return valueName && AutoStartEntryExists(*valueName) &&
           RemoveFile(AutoStartEntryPath(*valueName));
}

}  // namespace platform
