#include "platform/icon_file_reader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <limits>
#include <span>
#include <utility>

#include "platform/icon_directory.h"
#include "platform/icon_image_decoder.h"
#include "platform/pe_icon_resources.h"
#include "platform/user_locale.h"

namespace platform {

namespace {

// How many images of one icon are tried when the best ones do not decode. A small bound,
// so that a crafted directory of thousands of entries costs no more than a few decodes.
constexpr std::size_t kMaxImagesTried = 4;

using ImageFetcher = std::function<std::optional<ByteView>(const IconDirectoryEntry&)>;

std::optional<QImage> DecodeBestImage(std::vector<IconDirectoryEntry> entries, int size,
                                      const ImageFetcher& fetch) {
    for (const IconDirectoryEntry& entry :
         RankIconEntries(std::move(entries), size, kMaxImagesTried)) {
        const auto bytes = fetch(entry);
        const auto image = bytes ? DecodeIconImage(*bytes) : std::nullopt;
        if (image) {
            return StretchToIconSize(*image, size);
        }
    }
    return std::nullopt;
}

std::optional<QImage> ReadPeIcon(const PeIconResources& resources, int index, int size) {
    const auto group = index >= 0 ? resources.Group(index)
                                  : resources.GroupWithId(static_cast<std::uint32_t>(-index));
    auto entries = group ? ParseIconGroup(*group) : std::nullopt;
    if (!entries) {
        return std::nullopt;
    }
    return DecodeBestImage(std::move(*entries), size, [&](const IconDirectoryEntry& entry) {
        return resources.Icon(entry.location);
    });
}

std::optional<QImage> ReadIcoIcon(ByteView file, int size) {
    auto entries = ParseIcoDirectory(file);
    if (!entries) {
        return std::nullopt;
    }
    return DecodeBestImage(std::move(*entries), size, [&](const IconDirectoryEntry& entry) {
        return file.Slice(entry.location, entry.byteCount);
    });
}

// Reads a regular file, not empty and of at most maxBytes, whole into memory in bounded
// pieces. A file is read, never mapped: another process may shrink a file while it is read,
// and a mapping would then fault on the pages that are gone. Whatever the file holds when
// a piece is read is what the parser sees; a file that ends early ends the bytes there.
std::optional<QByteArray> ReadFileBytes(const QString& path, qint64 maxBytes) {
    constexpr qint64 kPieceBytes = 1 << 20;
    QFile file(path);
    if (!QFileInfo(file.fileName()).isFile() ||
        !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return std::nullopt;
    }
    const qint64 size = file.size();
    if (size <= 0 || size > maxBytes) {
        return std::nullopt;
    }
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const qint64 read = file.read(bytes.data() + done, std::min(kPieceBytes, size - done));
        if (read <= 0) {
            break;
        }
        done += read;
    }
    bytes.truncate(done);
    if (bytes.isEmpty()) {
        return std::nullopt;
    }
    return bytes;
}

ByteView ViewOf(const QByteArray& bytes) {
    return ByteView(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                              static_cast<std::size_t>(bytes.size())));
}

// Runs `read` on the bytes of a regular file read into memory for the duration of the call.
template <typename Result>
std::optional<Result> WithFileBytes(const QString& path,
                                    const std::function<Result(ByteView)>& read) {
    const std::optional<QByteArray> bytes = ReadFileBytes(path, kMaxIconFileBytes);
    if (!bytes) {
        return std::nullopt;
    }
    return read(ViewOf(*bytes));
}

bool IsWantedIcon(int index, int size) {
    return index != -1 && index != std::numeric_limits<int>::min() && size >= 1 &&
           size <= kMaxIconImageSide;
}

// Icon `index` of a program file with these resources, or of an .ico file (no resources).
std::optional<QImage> ReadIcon(ByteView file, const std::optional<PeIconResources>& resources,
                               int index, int size) {
    if (resources) {
        return ReadPeIcon(*resources, index, size);
    }
    return index == 0 ? ReadIcoIcon(file, size) : std::nullopt;
}

}  // namespace

std::optional<QImage> ReadIconFromBytes(ByteView file, int index, int size,
                                        std::uint16_t language) {
    if (!IsWantedIcon(index, size)) {
        return std::nullopt;
    }
    return ReadIcon(file, PeIconResources::Parse(file, language), index, size);
}

int CountIconGroupsInBytes(ByteView file) {
    const auto resources = PeIconResources::Parse(file, 0);
    return resources ? resources->GroupCount() : 0;
}

std::optional<QImage> ReadFileIcon(const QString& path, int index, int size) {
    return WithFileBytes<std::optional<QImage>>(path,
                                                [&](ByteView file) {
                                                    return ReadIconFromBytes(
                                                        file, index, size, UserResourceLanguage());
                                                })
        .value_or(std::nullopt);
}

int CountFileIconGroups(const QString& path) {
    return WithFileBytes<int>(path, CountIconGroupsInBytes).value_or(0);
}

std::unique_ptr<HeldIconFile> HeldIconFile::Read(const QString& path, qint64 maxBytes) {
    std::optional<QByteArray> bytes = ReadFileBytes(path, maxBytes);
    if (!bytes) {
        return nullptr;
    }
    return std::unique_ptr<HeldIconFile>(new HeldIconFile(std::move(*bytes)));
}

HeldIconFile::HeldIconFile(QByteArray bytes)
    : bytes_(std::move(bytes)),
      resources_(PeIconResources::Parse(ViewOf(bytes_), UserResourceLanguage())) {
    if (resources_) {
        resources_->IndexIcons();
    }
}

std::optional<QImage> HeldIconFile::Icon(int index, int size) const {
    if (!IsWantedIcon(index, size)) {
        return std::nullopt;
    }
    return ReadIcon(ViewOf(bytes_), resources_, index, size);
}

}  // namespace platform
