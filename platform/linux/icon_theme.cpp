/*
 * Finds an image for a named icon through Qt's icon theme, then in XDG pixmaps folders.
 * EnsureIconTheme prepares Qt once, before the first theme lookup: the XDG icon folders and
 * ~/.icons join the search paths, a missing or bare hicolor theme gives way to Adwaita when that
 * is installed, and hicolor becomes the fallback. NamedThemeIcon tries the name and its
 * suffix-free stem as theme icons, then looks for files under pixmaps.
 */
#include "platform/linux/icon_theme.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QStandardPaths>

#include "platform/icon_image_decoder.h"
#include "platform/theme_icon.h"

namespace platform {

namespace {

const QString kPreferredTheme = QStringLiteral("Adwaita");
const QString kBaseTheme = QStringLiteral("hicolor");

// A theme counts as installed when any search folder holds <name>/index.theme; an empty name never
// does.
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

// Qt's own paths come first; each XDG folder is appended only when not already listed, so the
// order is kept and no folder appears twice.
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
    // Set before any work, so later calls leave Qt's theme settings as the first call left them.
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

const QStringList kImageSuffixes = {QStringLiteral(".png"), QStringLiteral(".svg"),
                                    QStringLiteral(".xpm")};

// The name without an image suffix, which desktop entries sometimes add to a theme name.
QString WithoutImageSuffix(const QString& name) {
    for (const QString& suffix : kImageSuffixes) {
        if (name.endsWith(suffix, Qt::CaseInsensitive))
            return name.chopped(suffix.size());
    }
    return name;
}

// An icon outside the themes: <name>.png, .svg or .xpm (or <name> itself when it has the
// suffix) in the "pixmaps" folder of an XDG data folder, as icon theme lookups
// fall back to /usr/share/pixmaps.
std::optional<QImage> PixmapsIcon(const QString& name, const QString& stem, int size) {
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString folder = data + QStringLiteral("/pixmaps/");
        // A name that already has a suffix is tried as given; otherwise each suffix is tried in
        // order, so "app" finds app.png before app.svg.
        if (name != stem) {
            if (const auto icon = ReadImageIcon(folder + name, size))
                return icon;
            continue;
        }
        for (const QString& suffix : kImageSuffixes) {
            if (const auto icon = ReadImageIcon(folder + name + suffix, size))
                return icon;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<QImage> NamedThemeIcon(const QString& name, int size) {
    // A slash would make the name a path, which this lookup does not take.
    if (name.isEmpty() || name.contains(u'/'))
        return std::nullopt;
    const QString stem = WithoutImageSuffix(name);
    if (const auto icon = ThemeIcon({name, stem}, size))
        return icon;
    return PixmapsIcon(name, stem, size);
}

std::optional<QImage> ThemeIcon(const QStringList& names, int size) {
    EnsureIconTheme();
    for (const QString& name : names) {
        if (name.isEmpty() || !QIcon::hasThemeIcon(name)) {
            continue;
        }
        // Rendered at a device-pixel ratio of 1.0, so the image is size by size pixels before
        // fitting; a null pixmap moves on to the next name.
        const QPixmap pixmap = QIcon::fromTheme(name).pixmap(QSize(size, size), 1.0);
        if (!pixmap.isNull()) {
            return FitToIconSize(pixmap.toImage(), size);
        }
    }
    return std::nullopt;
}

}  // namespace platform
