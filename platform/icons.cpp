#include "platform/icons.h"

#include <QCache>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHashFunctions>

#include "platform/icon_file_reader.h"
#include "platform/system_icon_set.h"
#include "platform/theme_icon.h"

namespace platform {

namespace {

// A file as it is now: a changed file (new time or size) gets new cache entries.
struct FileStamp {
    QString path;
    qint64 modifiedMs = 0;
    qint64 bytes = 0;
    bool operator==(const FileStamp&) const = default;
};

struct FileIconKey {
    FileStamp file;
    int index = 0;
    int size = 0;
    bool operator==(const FileIconKey&) const = default;
};

size_t qHash(const FileStamp& stamp, size_t seed = 0) {
    return qHashMulti(seed, stamp.path, stamp.modifiedMs, stamp.bytes);
}

size_t qHash(const FileIconKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.file, key.index, key.size);
}

// At most this many icons (4 KiB each at 32 x 32) and counts are kept; the least recently
// used go first.
constexpr int kCachedIcons = 4096;
constexpr int kCachedCounts = 1024;

FileStamp StampOfFile(const QString& key, const QString& file) {
    const QFileInfo info(file);
    if (!info.exists()) {
        return FileStamp{key, -1, -1};
    }
    return FileStamp{key, info.lastModified().toMSecsSinceEpoch(), info.size()};
}

// The system icon set and theme icons by name are no files on disk; their entries never go
// stale. A theme icon that is an image file is stamped by that file, under its "theme:"
// name.
FileStamp StampOf(const QString& path) {
    if (IsSystemIconFile(path)) {
        return FileStamp{path, 0, 0};
    }
    if (IsThemeIconFile(path)) {
        const QString name = path.mid(path.indexOf(u':') + 1);
        return QDir::isAbsolutePath(name) ? StampOfFile(path, name) : FileStamp{path, 0, 0};
    }
    return StampOfFile(QFileInfo(path).absoluteFilePath(), path);
}

std::optional<QImage> ReadIcon(const QString& path, int index, int size) {
    if (IsSystemIconFile(path)) {
        return SystemIcon(index, size);
    }
    if (IsThemeIconFile(path)) {
        return ReadThemeIconFile(path, size);
    }
    return ReadFileIcon(path, index, size);
}

bool CountsIconGroupsInside(const QString& suffix) {
    return suffix == QLatin1String("exe") || suffix == QLatin1String("dll") ||
           suffix == QLatin1String("icl");
}

}  // namespace

std::optional<QImage> FileIcon(const QString& path, int index, int size) {
    static QCache<FileIconKey, std::optional<QImage>> cache(kCachedIcons);
    // A theme icon is the same at every number: one entry serves them all.
    const FileIconKey key{StampOf(path), IsThemeIconFile(path) ? 0 : index, size};
    if (const auto* cached = cache.object(key)) {
        return *cached;
    }
    const auto icon = ReadIcon(path, index, size);
    cache.insert(key, new std::optional<QImage>(icon));
    return icon;
}

FileIconList::FileIconList(const QString& path) : path_(path) {
    if (!IsSystemIconFile(path) && !IsThemeIconFile(path)) {
        held_ = HeldIconFile::Read(path, kMaxListedFileBytes);
    }
}

FileIconList::~FileIconList() = default;

std::optional<QImage> FileIconList::Icon(int index, int size) const {
    return held_ ? held_->Icon(index, size) : FileIcon(path_, index, size);
}

int IconGroupCount(const QString& path) {
    static QCache<FileStamp, int> cache(kCachedCounts);
    if (IsSystemIconFile(path)) {
        return SystemIconCount();
    }
    if (IsThemeIconFile(path)) {
        return FileIcon(path, 0) ? 1 : 0;
    }
    const QString suffix = path.right(3).toLower();
    if (suffix == QLatin1String("ico")) {
        return 1;
    }
    if (!CountsIconGroupsInside(suffix)) {
        return 0;
    }
    const FileStamp stamp = StampOf(path);
    if (const int* cached = cache.object(stamp)) {
        return *cached;
    }
    const int count = CountFileIconGroups(path);
    cache.insert(stamp, new int(count));
    return count;
}

}  // namespace platform
