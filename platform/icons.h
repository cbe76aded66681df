#pragma once
// The icons of launch items, always size x size images (32 x 32 in the lists):
// - the associated icon of a path, which an item shows when its icon number is -1;
// - icon number k of an icon file (a program file, an .ico file or the system icon set);
// - the number of icons that the icon picker lists for a file.
// An icon file "theme:<name>" or "theme:<absolute image path>" (theme_icon.h) is one icon,
// whatever the number: the theme's icon of that name or the image, scaled to the size.
//
// Lookups are cached, so that thousands of items of one file type, or sharing one icon
// file, ask the icon theme or read the file once. The cache and the icon theme belong to
// the window thread: call these functions from that thread only (they are not
// thread-safe, and the theme lookups need the QGuiApplication).

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

inline constexpr int kIconSize = 32;
// Larger files are not held in memory to list their icons.
inline constexpr qint64 kMaxListedFileBytes = 64 * 1024 * 1024;

class HeldIconFile;

// The icon that the desktop shows for this path: its own icon for an .exe or .ico file
// that holds one, otherwise the icon of its type in the icon theme (folders, executables,
// documents by MIME type; a missing path by the type its name suggests); the icon that a
// "theme:" path names. Transparent when the path is empty or the theme knows no icon for it.
QImage AssociatedIcon(const QString& path);

// An item's icon found in two steps, so that a path on a file system that never answers
// holds up a worker thread and never the window thread. LookUpIcon does every reading of
// the file system and may run on any thread; IconOf, on the window thread, makes the icon
// from what it found: what AssociatedIcon gives for index -1 and FileIcon for the others.
struct IconLookUp {
    QString path;
    int index = -1;
    std::optional<QImage> fileIcon;  // read from the file: icon `index`, or its own icon for -1
    QString typeKey;                 // index -1 without an own icon: the type of the path
};
IconLookUp LookUpIcon(const QString& path, int index);
std::optional<QImage> IconOf(const IconLookUp& lookUp);

// The icon of a file of no known type, shown while an item's own icon is looked up.
QImage GenericFileIcon();

// Icon number `index` (from 0) of the file: the index-th icon group of a program file (for
// an index -k below -1, the group whose resource id is k), the icon of an .ico file (index
// 0), icon `index` of SystemIconFile(), or the icon of a "theme:" path at any index.
// nullopt when the file holds no such icon or cannot be read.
std::optional<QImage> FileIcon(const QString& path, int index, int size = kIconSize);

// Every icon of one file, for listing them all (the icon picker): a program or icon file of
// at most kMaxListedFileBytes is read and parsed once, not once per icon, and its icons
// bypass the cache. Icon(index) is what FileIcon(path, index) gives.
class FileIconList {
public:
    explicit FileIconList(const QString& path);
    ~FileIconList();
    FileIconList(const FileIconList&) = delete;
    FileIconList& operator=(const FileIconList&) = delete;

    std::optional<QImage> Icon(int index, int size = kIconSize) const;

private:
    QString path_;
    std::unique_ptr<HeldIconFile> held_;  // null: each icon through FileIcon
};

// How many icons the picker lists for a file, by the last three characters of its name:
// "ico" 1, "exe", "dll" and "icl" the icon groups inside (0 when unreadable), else 0.
// SystemIconFile() counts the icons of the system icon set; a "theme:" path is 1 when its
// icon can be shown, else 0.
int IconGroupCount(const QString& path);

// The name under which items refer to the system's own icon set. It is kept in the item
// files, so it and the numbering of its icons stay the same from run to run.
QString SystemIconFile();

}  // namespace platform
