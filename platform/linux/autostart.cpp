/*
 * Keeps programs that start with the session as autostart desktop entries in the user's
 * configuration folder, in place of Run registry values. A registry path gives a value name
 * through base::RunValueName, that name's file-name characters name the entry file, and the file's
 * presence stands for the value's presence. A path that gives no value name neither exists nor can
 * be written or deleted.
 */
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

// The file-name characters of a value name, which also name the entry.
std::string entryName(const std::string& valueName) {
    // Keeps only letters, digits, '-', '_' and '.', so "My App!" gives "MyApp"; value names that
    // differ only in dropped characters share one entry file.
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
    const std::optional<std::string> valueName = base::RunValueName(path);
    return valueName && AutoStartEntryExists(*valueName);
}

bool WriteRegistryText(const std::string& path, const std::string& text) {
    const std::optional<std::string> valueName = base::RunValueName(path);
    // A name with no kept characters would name the file ".desktop", so such a value is refused.
    if (!valueName || entryName(*valueName).empty())
        return false;
    const std::string entryPath = AutoStartEntryPath(*valueName);
    const std::string entry = "[Desktop Entry]\nType=Application\nName=" + entryName(*valueName) +
                              "\nExec=" + base::ExecValue({text}) +
                              "\nX-GNOME-Autostart-enabled=true\n";
    // The autostart folder may not exist yet, so it is made before the write; either step failing
    // gives false.
    return QDir().mkpath(QString::fromStdString(FolderOf(entryPath))) &&
           WriteWholeFile(entryPath, entry).ok();
}

bool DeleteRegistryValue(const std::string& path) {
    const std::optional<std::string> valueName = base::RunValueName(path);
    // Deleting a value that has no entry file gives false.
    return valueName && AutoStartEntryExists(*valueName) &&
           RemoveFile(AutoStartEntryPath(*valueName)).ok();
}

}  // namespace platform
