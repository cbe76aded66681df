#include "platform/icons.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QHashFunctions>

#include "platform/icon_file_reader.h"
#include "platform/system_icon_set.h"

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

// The system icon set is no file on disk; its entries never go stale.
FileStamp StampOf(const QString& path) {
    if (IsSystemIconFile(path)) {
        return FileStamp{path, 0, 0};
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        return FileStamp{info.absoluteFilePath(), -1, -1};
    }
    return FileStamp{info.absoluteFilePath(), info.lastModified().toMSecsSinceEpoch(), info.size()};
}

std::optional<QImage> ReadIcon(const QString& path, int index, int size) {
    return IsSystemIconFile(path) ? SystemIcon(index, size) : ReadFileIcon(path, index, size);
}

bool CountsIconGroupsInside(const QString& suffix) {
    return suffix == QLatin1String("exe") || suffix == QLatin1String("dll") ||
           suffix == QLatin1String("icl");
}

}  // namespace

std::optional<QImage> FileIcon(const QString& path, int index, int size) {
    static QCache<FileIconKey, std::optional<QImage>> cache(kCachedIcons);
    const FileIconKey key{StampOf(path), index, size};
    if (const auto* cached = cache.object(key)) {
        return *cached;
    }
    const auto icon = ReadIcon(path, index, size);
    cache.insert(key, new std::optional<QImage>(icon));
    return icon;
}

int IconGroupCount(const QString& path) {
    static QCache<FileStamp, int> cache(kCachedCounts);
    if (IsSystemIconFile(path)) {
        return SystemIconCount();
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
