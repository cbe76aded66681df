// The system icon set on Linux, which stands where the original platform offers the icons
// of its system shell library. It is a fixed list of icon names, drawn from the desktop
// icon theme. Items store an icon of the set as its position in this list, so the list only
// ever grows at its end: never reorder or remove a name. Every name is one that freedesktop
// icon themes use, and Adwaita has each in colour.
//
// Items name the set "theme:system-icons": no dropped or chosen file has that name, since
// those are absolute paths.

#include <array>

#include "platform/icons.h"
#include "platform/linux/icon_theme.h"
#include "platform/system_icon_set.h"

namespace platform {

namespace {

constexpr std::array kSystemIconNames = {
    "text-x-generic",
    "application-x-executable",
    "folder",
    "folder-open",
    "user-home",
    "user-desktop",
    "computer",
    "drive-harddisk",
    "drive-removable-media",
    "media-optical",
    "media-removable",
    "network-server",
    "network-workgroup",
    "folder-remote",
    "printer",
    "printer-network",
    "user-trash",
    "user-trash-full",
    "user-bookmarks",
    "folder-documents",
    "folder-download",
    "folder-music",
    "folder-pictures",
    "folder-videos",
    "folder-templates",
    "folder-publicshare",
    "folder-saved-search",
    "x-office-document",
    "x-office-spreadsheet",
    "x-office-presentation",
    "x-office-drawing",
    "x-office-calendar",
    "x-office-address-book",
    "text-html",
    "text-x-script",
    "image-x-generic",
    "audio-x-generic",
    "video-x-generic",
    "font-x-generic",
    "package-x-generic",
    "application-x-addon",
    "application-x-sharedlib",
    "application-certificate",
    "application-x-firmware",
    "audio-headphones",
    "input-gaming",
    "start-here",
    "avatar-default",
};

}  // namespace

QString SystemIconFile() {
    return QStringLiteral("theme:system-icons");
}

bool IsSystemIconFile(const QString& path) {
    return path == SystemIconFile();
}

int SystemIconCount() {
    return static_cast<int>(kSystemIconNames.size());
}

std::optional<QImage> SystemIcon(int index, int size) {
    if (index < 0 || index >= SystemIconCount()) {
        return std::nullopt;
    }
    return ThemeIcon({QString::fromLatin1(kSystemIconNames[index])}, size);
}

}  // namespace platform
