// The associated icon on Linux: the icon of the path's type in the desktop icon theme.
// As on the original platform, an .exe or .ico file shows its own first icon instead.

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

#include "platform/icons.h"
#include "platform/linux/icon_theme.h"
#include "platform/theme_icon.h"

namespace platform {

namespace {

const QString kFolderKey = QStringLiteral("folder");
const QString kExecutableKey = QStringLiteral("executable");

// A key shared by every path that shows the same theme icon: the two kinds above or a
// MIME type name. Existing files are typed by name and content, missing ones by name.
QString TypeKey(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) {
        return kFolderKey;
    }
    if (info.isFile() && info.isExecutable()) {
        return kExecutableKey;
    }
    const QMimeDatabase types;
    return info.exists() ? types.mimeTypeForFile(info).name()
                         : types.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
}

// The theme names to try for a key, most specific first.
QStringList ThemeNamesFor(const QString& key) {
    if (key == kFolderKey) {
        return {QStringLiteral("folder"), QStringLiteral("inode-directory")};
    }
    if (key == kExecutableKey) {
        return {QStringLiteral("application-x-executable"),
                QStringLiteral("application-x-generic")};
    }
    const QMimeType type = QMimeDatabase().mimeTypeForName(key);
    QStringList names{type.iconName(), type.genericIconName()};
    for (const QString& ancestor : type.allAncestors()) {
        const QMimeType parent = QMimeDatabase().mimeTypeForName(ancestor);
        names << parent.iconName() << parent.genericIconName();
    }
    names << QStringLiteral("application-x-generic");
    return names;
}

bool ShowsOwnIcon(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("exe") || suffix == QLatin1String("ico");
}

QImage TransparentIcon() {
    QImage image(kIconSize, kIconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

QImage AssociatedIcon(const QString& path) {
    static QHash<QString, QImage> byType;
    if (path.isEmpty()) {
        return TransparentIcon();
    }
    if (IsThemeIconFile(path)) {  // an icon of its own, cached with the file icons
        return FileIcon(path, 0).value_or(TransparentIcon());
    }
    if (ShowsOwnIcon(path)) {
        if (const auto own = FileIcon(path, 0)) {
            return *own;
        }
    }
    const QString key = TypeKey(path);
    const auto cached = byType.constFind(key);
    if (cached != byType.constEnd()) {
        return *cached;
    }
    const QImage icon = ThemeIcon(ThemeNamesFor(key), kIconSize).value_or(TransparentIcon());
    byType.insert(key, icon);
    return icon;
}

}  // namespace platform
