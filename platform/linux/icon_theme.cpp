#include "platform/linux/icon_theme.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QStandardPaths>

#include "platform/icon_image_decoder.h"

namespace platform {

namespace {

const QString kPreferredTheme = QStringLiteral("Adwaita");
const QString kBaseTheme = QStringLiteral("hicolor");

bool IsInstalledTheme(const QString& name, const QStringList& searchPaths) {
    if (name.isEmpty()) {
        return false;
    }
    for (const QString& folder : searchPaths) {
        if (QFileInfo::exists(folder + u'/' + name + QStringLiteral("/index.theme"))) {
            return true;
        }
    }
    return false;
}

QStringList SearchPathsWithXdgFolders() {
    QStringList paths = QIcon::themeSearchPaths();
    QStringList folders;
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        folders << data + QStringLiteral("/icons");
    }
    folders << QDir::homePath() + QStringLiteral("/.icons");
    for (const QString& folder : folders) {
        if (!paths.contains(folder)) {
            paths << folder;
        }
    }
    return paths;
}

void EnsureIconTheme() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    const QStringList paths = SearchPathsWithXdgFolders();
    QIcon::setThemeSearchPaths(paths);
    const QString current = QIcon::themeName();
    if (current == kBaseTheme || !IsInstalledTheme(current, paths)) {
        QIcon::setThemeName(IsInstalledTheme(kPreferredTheme, paths) ? kPreferredTheme
                                                                     : kBaseTheme);
    }
    if (QIcon::fallbackThemeName().isEmpty()) {
        QIcon::setFallbackThemeName(kBaseTheme);
    }
}

}  // namespace

std::optional<QImage> ThemeIcon(const QStringList& names, int size) {
    EnsureIconTheme();
    for (const QString& name : names) {
        if (name.isEmpty() || !QIcon::hasThemeIcon(name)) {
            continue;
        }
        const QPixmap pixmap = QIcon::fromTheme(name).pixmap(QSize(size, size), 1.0);
        if (!pixmap.isNull()) {
            return FitToIconSize(pixmap.toImage(), size);
        }
    }
    return std::nullopt;
}

}  // namespace platform
