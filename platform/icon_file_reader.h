#pragma once
// Icons inside files, as the original platform numbers them: icon k of a program file
// (.exe, .dll, PE32 or PE32+) is its k-th icon group in resource order, and icon -k (k > 1)
// the group whose resource id is k; -1 is no icon of the file (callers show the associated
// icon). An .ico file holds icon 0 only. Of a group's images, the one nearest the wanted
// size is shown, stretched to it. A group stored in several languages is read in the
// user's (PeIconResources).
//
// Files are read into memory in bounded pieces (never mapped, so a file that another process
// shrinks meanwhile cannot fault the reader) and parsed through bounds-checked views: a
// damaged or hostile file gives "no icon" (std::nullopt or a count of 0), never a crash, a
// hang or a huge allocation.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

#include "platform/byte_view.h"
#include "platform/pe_icon_resources.h"

namespace platform {

// Icon `index` of the file's bytes as a size x size image, for a user of this Windows
// language.
std::optional<QImage> ReadIconFromBytes(ByteView file, int index, int size, std::uint16_t language);

// The number of icon groups in the bytes of a program file; 0 for anything else.
int CountIconGroupsInBytes(ByteView file);

// Larger files are not read for their icons.
inline constexpr qint64 kMaxIconFileBytes = qint64{256} << 20;

// The same for files on disk, for the user of this process (UserResourceLanguage). Only
// regular files are opened (a pipe would block).
std::optional<QImage> ReadFileIcon(const QString& path, int index, int size);
int CountFileIconGroups(const QString& path);

// A file's bytes held in memory with its icon resources found once, for reading many of
// its icons: each icon then costs its own decoding only, not a mapping and a parse.
class HeldIconFile {
public:
    // The regular file at path, read whole when it holds at most maxBytes (what it holds
    // when read, should it shrink meanwhile); null otherwise.
    static std::unique_ptr<HeldIconFile> Read(const QString& path, qint64 maxBytes);

    HeldIconFile(const HeldIconFile&) = delete;
    HeldIconFile& operator=(const HeldIconFile&) = delete;

    // What ReadIconFromBytes gives for the file's bytes.
    std::optional<QImage> Icon(int index, int size) const;

private:
    explicit HeldIconFile(QByteArray bytes);

    const QByteArray bytes_;  // never changed, so the view into it stays valid
    std::optional<PeIconResources> resources_;
};

}  // namespace platform
