#pragma once
// Builders of icon files for the tests: icon images (bitmaps with AND masks, PNG), .ico
// files and minimal PE32 / PE32+ program files whose .rsrc section holds RT_ICON and
// RT_GROUP_ICON resources. The builders also report where their structures lie, so that
// tests can damage them on purpose.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/byte_view.h"

namespace icontest {

enum class Encoding { Bitmap, Png };

struct TestImage {
    QImage image;
    Encoding encoding = Encoding::Bitmap;
    int bitsPerPixel = 32;
    // A 32-bit bitmap whose alpha bytes are all zero: old files mean "use the mask".
    bool zeroAlpha = false;
    // A 32-bit bitmap that ends after its colours: its directory entry leaves no room for
    // the AND mask.
    bool withoutMask = false;
    // A 32-bit bitmap stored with bit fields (BI_BITFIELDS): red in the low byte, blue in
    // the third, the reverse of the usual order.
    bool bitFields = false;
};

// A width x height image: top half `top`, bottom half `bottom`, and its four rightmost
// columns transparent.
QImage Pattern(int width, int height, QColor top, QColor bottom);
// A single-coloured, opaque image.
QImage Solid(int side, QColor colour);

QByteArray EncodeImage(const TestImage& image);

struct IcoFile {
    QByteArray bytes;
    std::vector<int> imageOffsets;  // file offset of each image's data
};
IcoFile BuildIco(const std::vector<TestImage>& images);

// One language version of an icon group.
struct TestLanguage {
    std::uint16_t language = 0;
    std::vector<TestImage> images;
};

struct TestGroup {
    QString name;  // empty: the group is named by `id`
    std::uint16_t id = 1;
    std::vector<TestImage> images;  // in US English (0x0409)
    // Further versions, listed after the first in the group's language directory.
    std::vector<TestLanguage> otherLanguages{};
};

// Where one resource's parts lie in the file.
struct ResourceLayout {
    int languageDirectory = 0;
    int dataEntry = 0;
    int data = 0;
};

struct PeFile {
    QByteArray bytes;
    int peHeader = 0;
    int optionalHeader = 0;
    int sectionHeader = 0;
    int resourceRoot = 0;  // file offset of the root resource directory
    int groupDirectory = 0;
    std::vector<ResourceLayout> groups;  // in directory order (named first), first language
    std::vector<ResourceLayout> icons;
    int dataEnd = 0;  // the end of the last resource's data
};

enum class PeKind { Pe32, Pe32Plus };

// Named groups are written before groups with ids, as the resource directory sorts them.
PeFile BuildPe(const std::vector<TestGroup>& groups, PeKind kind = PeKind::Pe32);

void PutU16(QByteArray& bytes, int offset, std::uint16_t value);
void PutU32(QByteArray& bytes, int offset, std::uint32_t value);

// Icon `index` of the bytes for a user of this language, read as the reader reads a file.
platform::ByteView ViewOf(const QByteArray& bytes);
std::optional<QImage> ReadIcon(const QByteArray& bytes, int index, int size = 32,
                               std::uint16_t language = 0x0409);
int CountGroups(const QByteArray& bytes);
// The colour at the middle of an icon; invalid when there is none.
QColor CentreColour(const std::optional<QImage>& icon);

// Writes the bytes to a file; false when that fails.
bool WriteFile(const QString& path, const QByteArray& bytes);

}  // namespace icontest
