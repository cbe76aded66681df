// The associated icon on Linux: the icon of the path's type in the desktop icon theme.
// As on the original platform, an .exe or .ico file shows its own first icon instead.
// The file's type and own icon are found by reading the file system (TypeKey, the icon
// reader), which LookUpIcon may do on any thread; the theme lookups stay on the window
// thread.

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

#include "platform/icon_file_reader.h"
#include "platform/icons.h"
#include "platform/linux/icon_theme.h"
#include "platform/system_icon_set.h"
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

// The theme's icon for a type key, looked up once per key. Window thread only.
QImage IconOfType(const QString& key) {
    static QHash<QString, QImage> byType;
    const auto cached = byType.constFind(key);
    if (cached != byType.constEnd()) {
        return *cached;
    }
    const QImage icon = ThemeIcon(ThemeNamesFor(key), kIconSize).value_or(TransparentIcon());
    byType.insert(key, icon);
    return icon;
}

}  // namespace

QImage AssociatedIcon(const QString& path) {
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
    return IconOfType(TypeKey(path));
}

IconLookUp LookUpIcon(const QString& path, int index) {
    IconLookUp lookUp{path, index, std::nullopt, QString()};
    if (path.isEmpty() || IsThemeIconFile(path) || IsSystemIconFile(path)) {
        return lookUp;  // no file of the disk: IconOf finds these on the window thread
    }
    const bool associated = index == -1;
    if (!associated || ShowsOwnIcon(path)) {
        lookUp.fileIcon = ReadFileIcon(path, associated ? 0 : index, kIconSize);
    }
    if (associated && !lookUp.fileIcon) {
        lookUp.typeKey = TypeKey(path);
    }
    return lookUp;
}

std::optional<QImage> IconOf(const IconLookUp& lookUp) {
    const bool noDiskFile = IsThemeIconFile(lookUp.path) || IsSystemIconFile(lookUp.path);
    if (lookUp.index != -1) {
        return noDiskFile ? FileIcon(lookUp.path, lookUp.index) : lookUp.fileIcon;
    }
    if (lookUp.path.isEmpty() || noDiskFile) {
        return AssociatedIcon(lookUp.path);
    }
    return lookUp.fileIcon ? *lookUp.fileIcon : IconOfType(lookUp.typeKey);
}

QImage GenericFileIcon() {
    return IconOfType(QStringLiteral("application/octet-stream"));
}

}  // namespace platform
