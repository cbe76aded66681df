/*
 * Builds program files and .ico files in memory for the icon reader tests, and wraps the reader's
 * byte-level calls for them. BuildPe sorts named groups ahead of numbered ones, lays out the
 * resource section through ResourceSection with ResourceTree, and writes the headers in front of
 * it. It then pads the section to a multiple of 0x200 bytes and shifts every recorded offset from
 * section to file offsets. The PeFile it returns keeps those offsets, so tests can overwrite one
 * chosen field with PutU16 or PutU32. Images are encoded once by EncodeImage, as an icon bitmap
 * with its mask or as PNG, and both BuildPe and BuildIco use it.
 */
#include "platform/icon_test_files.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <span>

#include "platform/icon_file_reader.h"

namespace icontest {

namespace {

// The resource section starts at this file offset and is loaded at kSectionRva, so each data entry
// stores kSectionRva plus the data's section offset, and ToFileOffsets adds this value to every
// offset in the layout.
constexpr int kSectionFileOffset = 0x200;
constexpr std::uint32_t kSectionRva = 0x1000;
// A set high bit in an entry's target makes it a subdirectory offset; in an entry's name field it
// makes the rest the offset of a string name, as ResourceTree uses it at both places.
constexpr std::uint32_t kSubdirectory = 0x80000000u;
constexpr std::uint16_t kRtIcon = 3;
constexpr std::uint16_t kRtGroupIcon = 14;

// Little-endian: the low byte goes first, so 0x0102 appends 0x02 and then 0x01.
void AppendU16(QByteArray& bytes, std::uint16_t value) {
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>(value >> 8));
}

void AppendU32(QByteArray& bytes, std::uint32_t value) {
    AppendU16(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
    AppendU16(bytes, static_cast<std::uint16_t>(value >> 16));
}

// Rows are padded to whole 32-bit words: a 30-pixel row at 4 bits is 120 bits, so (120 + 31) / 32
// = 4 words, or 16 bytes; a 16-pixel mask row at 1 bit is 1 word, or 4 bytes.
int RowBytes(int width, int bits) {
    return (width * bits + 31) / 32 * 4;
}

// The opaque colours of the image in order of appearance, as a palette of 2^bits entries.
std::vector<QRgb> Palette(const QImage& image, int bits) {
    std::vector<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The colour is forced opaque so it matches the lookup key that BitmapRow builds from
            // the same pixel.
            const QRgb pixel = image.pixel(x, y) | 0xFF000000u;
            // Pixels with alpha below 128 stay out of the palette, because MaskRow marks them
            // transparent.
            if (qAlpha(image.pixel(x, y)) >= 128 &&
                std::find(colours.begin(), colours.end(), pixel) == colours.end()) {
                colours.push_back(pixel);
            }
        }
    }
    // The table is padded with black to exactly 2^bits entries, for example 16 for 4 bits, and the
    // bitmap header's colour count is left at zero.
    colours.resize(std::size_t{1} << bits, qRgb(0, 0, 0));
    return colours;
}

// The row must start zeroed, because the index is ORed in, most significant bits first: with 4
// bits and x = 3, bit is 12 and shift is 0, which is the low nibble of byte 1; with 1 bit and x =
// 0, shift is 7.
void PutIndex(QByteArray& row, int x, int bits, int index) {
    const int bit = x * bits;
    const int shift = 8 - bits - bit % 8;
    row[bit / 8] = static_cast<char>(row[bit / 8] | (index << shift));
}

QByteArray BitmapRow(const TestImage& test, const QImage& image, int y,
                     const std::vector<QRgb>& palette) {
    const int bits = test.bitsPerPixel;
    QByteArray row(RowBytes(image.width(), bits), '\0');
    for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        // In a palette format a pixel under the alpha threshold writes index 0, and its
        // transparency comes only from the mask.
        if (bits <= 8) {
            const auto at = std::find(palette.begin(), palette.end(), pixel | 0xFF000000u);
            PutIndex(row, x, bits, qAlpha(pixel) >= 128 ? int(at - palette.begin()) : 0);
            continue;
        }
        const int bytesPerPixel = bits / 8;
        // With bit fields, red is stored first to match the red mask 0x000000FF that EncodeBitmap
        // writes; otherwise bytes go blue, green, red, as in a plain bitmap.
        const bool redFirst = test.bitFields;
        row[x * bytesPerPixel] = static_cast<char>(redFirst ? qRed(pixel) : qBlue(pixel));
        row[x * bytesPerPixel + 1] = static_cast<char>(qGreen(pixel));
        row[x * bytesPerPixel + 2] = static_cast<char>(redFirst ? qBlue(pixel) : qRed(pixel));
        if (bits == 32) {
            // With zeroAlpha every alpha byte is 0, so the transparent pixels can only be told
            // apart by the mask.
            row[x * bytesPerPixel + 3] = static_cast<char>(test.zeroAlpha ? 0 : qAlpha(pixel));
        }
    }
    return row;
}

// A mask bit of 1 marks a pixel whose alpha is below 128.
QByteArray MaskRow(const QImage& image, int y) {
    QByteArray row(RowBytes(image.width(), 1), '\0');
    for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(image.pixel(x, y)) < 128) {
            PutIndex(row, x, 1, 1);
        }
    }
    return row;
}

// A 40-byte BITMAPINFOHEADER, whose height counts the colour rows and the mask rows together,
// hence twice the image height.
QByteArray EncodeBitmap(const TestImage& test) {
    const QImage image = test.image.convertToFormat(QImage::Format_ARGB32);
    const int bits = test.bitsPerPixel;
    QByteArray bytes;
    AppendU32(bytes, 40);
    AppendU32(bytes, image.width());
    AppendU32(bytes, 2 * image.height());
    AppendU16(bytes, 1);
    AppendU16(bytes, static_cast<std::uint16_t>(bits));
    AppendU32(bytes, test.bitFields ? 3 : 0);  // BI_BITFIELDS or BI_RGB
    for (int i = 0; i < 5; ++i) {
        AppendU32(bytes, 0);  // sizes, resolutions, colour counts
    }
    if (test.bitFields) {
        for (const std::uint32_t mask : {0x000000FFu, 0x0000FF00u, 0x00FF0000u}) {
            AppendU32(bytes, mask);  // red, green, blue
        }
    }
    const std::vector<QRgb> palette = bits <= 8 ? Palette(image, bits) : std::vector<QRgb>{};
    for (const QRgb colour : palette) {
        bytes.append(static_cast<char>(qBlue(colour)));
        bytes.append(static_cast<char>(qGreen(colour)));
        bytes.append(static_cast<char>(qRed(colour)));
        bytes.append('\0');
    }
    // Rows are written bottom-up, last image row first.
    for (int y = image.height() - 1; y >= 0; --y) {
        bytes.append(BitmapRow(test, image, y, palette));
    }
    // The mask follows the colour rows in the same bottom-up order, unless the test image asks for
    // none.
    for (int y = image.height() - 1; y >= 0 && !test.withoutMask; --y) {
        bytes.append(MaskRow(image, y));
    }
    return bytes;
}

// The 12 bytes that icon directory entries of both kinds begin with.
void AppendEntryFacts(QByteArray& bytes, const TestImage& image, int byteCount) {
    bytes.append(static_cast<char>(image.image.width() & 0xFF));
    bytes.append(static_cast<char>(image.image.height() & 0xFF));
    bytes.append('\0');  // colour count
    bytes.append('\0');
    AppendU16(bytes, 1);
    AppendU16(bytes, static_cast<std::uint16_t>(image.bitsPerPixel));
    AppendU32(bytes, static_cast<std::uint32_t>(byteCount));
}

// A growing .rsrc section with the resource tree at its start.
class ResourceSection {
public:
    // A directory is 16 bytes of header, with the named and id entry counts at +12 and +14,
    // followed by zeroed 8-byte entries; it returns the section offset that SetEntry and the
    // layout use.
    int Directory(int named, int ids) {
        const int at = bytes_.size();
        bytes_.append(QByteArray(12, '\0'));
        AppendU16(bytes_, static_cast<std::uint16_t>(named));
        AppendU16(bytes_, static_cast<std::uint16_t>(ids));
        bytes_.append(QByteArray((named + ids) * 8, '\0'));
        return at;
    }
    // Entry i sits at directory + 16 + 8 * i, its name or id first and its target second.
    void SetEntry(int directory, int index, std::uint32_t name, std::uint32_t target) {
        PutU32(bytes_, directory + 16 + index * 8, name);
        PutU32(bytes_, directory + 16 + index * 8 + 4, target);
    }
    // A language directory with one data entry per language; the data is placed by AddData
    // later.
    std::vector<ResourceLayout> Leaves(const std::vector<std::uint16_t>& languages) {
        // Each language gets a 16-byte data entry that stays zero until AddData fills in its
        // address and size.
        const int directory = Directory(0, static_cast<int>(languages.size()));
        std::vector<ResourceLayout> leaves;
        for (std::size_t i = 0; i < languages.size(); ++i) {
            ResourceLayout leaf;
            leaf.languageDirectory = directory;
            leaf.dataEntry = bytes_.size();
            bytes_.append(QByteArray(16, '\0'));
            SetEntry(directory, static_cast<int>(i), languages[i],
                     static_cast<std::uint32_t>(leaf.dataEntry));
            leaves.push_back(leaf);
        }
        return leaves;
    }
    // Image leaves always carry one US English version.
    ResourceLayout Leaf() { return Leaves({0x409}).front(); }
    // Writes a UTF-16 string after its length in code units and returns its offset, which the
    // group entry stores with the high bit set.
    int Name(const QString& name) {
        const int at = bytes_.size();
        AppendU16(bytes_, static_cast<std::uint16_t>(name.size()));
        for (const QChar c : name) {
            AppendU16(bytes_, c.unicode());
        }
        return at;
    }
    // Data is aligned to 4 bytes; the leaf's data entry then receives the data's RVA and size, and
    // leaf.data keeps its section offset.
    void AddData(ResourceLayout& leaf, const QByteArray& data) {
        while (bytes_.size() % 4 != 0) {
            bytes_.append('\0');
        }
        leaf.data = bytes_.size();
        PutU32(bytes_, leaf.dataEntry, kSectionRva + leaf.data);
        PutU32(bytes_, leaf.dataEntry + 4, static_cast<std::uint32_t>(data.size()));
        bytes_.append(data);
    }
    QByteArray& bytes() { return bytes_; }

private:
    QByteArray bytes_;
};

// Every language version of a group, the first in US English.
std::vector<TestLanguage> LanguagesOf(const TestGroup& group) {
    // The group's own images become the 0x409 version and are listed first, followed by its other
    // languages in the order given.
    std::vector<TestLanguage> languages = {{0x409, group.images}};
    languages.insert(languages.end(), group.otherLanguages.begin(), group.otherLanguages.end());
    return languages;
}

// The icon directory of a group's images, whose icons get ids from firstId on.
QByteArray GroupDirectory(const std::vector<TestImage>& images,
                          const std::vector<QByteArray>& imageData, std::uint16_t firstId) {
    // A header of reserved 0, type 1 and image count, then 14 bytes per image.
    QByteArray directory;
    AppendU16(directory, 0);
    AppendU16(directory, 1);
    AppendU16(directory, static_cast<std::uint16_t>(images.size()));
    for (std::size_t i = 0; i < images.size(); ++i) {
        AppendEntryFacts(directory, images[i], imageData[i].size());
        // The ids continue from firstId, so they match the icon entries that ResourceTree creates
        // for the same images in the same order.
        AppendU16(directory, static_cast<std::uint16_t>(firstId + i));
    }
    return directory;
}

std::vector<TestGroup> NamedFirst(std::vector<TestGroup> groups) {
    // Named groups move ahead, as the group directory's header counts them first, and the given
    // order is kept within each part.
    std::stable_partition(groups.begin(), groups.end(),
                          [](const TestGroup& g) { return !g.name.isEmpty(); });
    return groups;
}

// Lays out the resource tree of the groups; offsets in the layout are section offsets.
QByteArray ResourceTree(const std::vector<TestGroup>& groups, PeFile& layout) {
    ResourceSection section;
    std::size_t iconCount = 0;
    int namedCount = 0;
    for (const TestGroup& group : groups) {
        for (const TestLanguage& language : LanguagesOf(group)) {
            iconCount += language.images.size();
        }
        namedCount += group.name.isEmpty() ? 0 : 1;
    }
    // The root has two id entries: icon images first, icon groups second.
    const int root = section.Directory(0, 2);
    // One icon entry is needed for every image across all groups and all their languages.
    const int icons = section.Directory(0, static_cast<int>(iconCount));
    layout.groupDirectory = section.Directory(namedCount, int(groups.size()) - namedCount);
    section.SetEntry(root, 0, kRtIcon, kSubdirectory | icons);
    section.SetEntry(root, 1, kRtGroupIcon, kSubdirectory | layout.groupDirectory);
    std::vector<QByteArray> iconData;
    std::vector<std::pair<ResourceLayout, QByteArray>> groupData;  // every language version
    std::vector<std::size_t> firstLanguage;                        // of each group, in groupData
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::vector<TestLanguage> languages = LanguagesOf(groups[g]);
        // The index of this group's first language version in groupData, used later to report that
        // version in the layout.
        firstLanguage.push_back(groupData.size());
        std::vector<std::uint16_t> ids;
        for (const TestLanguage& language : languages) {
            ids.push_back(language.language);
        }
        const std::vector<ResourceLayout> leaves = section.Leaves(ids);
        for (std::size_t l = 0; l < languages.size(); ++l) {
            // Icon ids are 1-based and run on across groups and languages: if the first group
            // holds two images with ids 1 and 2, the next image gets id 3.
            const auto firstId = static_cast<std::uint16_t>(iconData.size() + 1);
            std::vector<QByteArray> encoded;
            for (const TestImage& image : languages[l].images) {
                encoded.push_back(EncodeImage(image));
                iconData.push_back(encoded.back());
                // Each image gets its own language directory and leaf, reached from icon entry id
                // - 1.
                layout.icons.push_back(section.Leaf());
                const auto id = static_cast<int>(iconData.size());
                section.SetEntry(icons, id - 1, static_cast<std::uint32_t>(id),
                                 kSubdirectory | layout.icons.back().languageDirectory);
            }
            groupData.emplace_back(leaves[l],
                                   GroupDirectory(languages[l].images, encoded, firstId));
        }
        layout.groups.push_back({});
        // A group without a name is entered by its id; a named group gets the string's offset with
        // the high bit set.
        const std::uint32_t name =
            groups[g].name.isEmpty() ? groups[g].id : kSubdirectory | section.Name(groups[g].name);
        section.SetEntry(layout.groupDirectory, static_cast<int>(g), name,
                         kSubdirectory | leaves.front().languageDirectory);
    }
    // All image data is placed before any group directory, so the first image's data marks the end
    // of headers and tree.
    for (std::size_t i = 0; i < iconData.size(); ++i) {
        section.AddData(layout.icons[i], iconData[i]);
    }
    for (auto& [leaf, directory] : groupData) {
        section.AddData(leaf, directory);
    }
    // The layout reports each group's first language version, which is the US English one.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        layout.groups[g] = groupData[firstLanguage[g]].first;
    }
    // dataEnd is the end of the last data, before BuildPe pads the section.
    layout.dataEnd = section.bytes().size();
    return section.bytes();
}

// The root sits at section offset 0, so after the shift resourceRoot is kSectionFileOffset itself.
void ToFileOffsets(PeFile& layout) {
    const auto shift = [](ResourceLayout& leaf) {
        leaf.languageDirectory += kSectionFileOffset;
        leaf.dataEntry += kSectionFileOffset;
        leaf.data += kSectionFileOffset;
    };
    std::for_each(layout.groups.begin(), layout.groups.end(), shift);
    std::for_each(layout.icons.begin(), layout.icons.end(), shift);
    layout.resourceRoot = kSectionFileOffset;
    layout.groupDirectory += kSectionFileOffset;
    layout.dataEnd += kSectionFileOffset;
}

// DOS header, PE signature, COFF header, optional header and one section header.
QByteArray Headers(PeKind kind, int resourceBytes, int rawBytes, PeFile& layout) {
    const bool plus = kind == PeKind::Pe32Plus;
    // The optional header is 224 bytes for PE32 and 240 for PE32+; the PE32+ headers then reach
    // 0x40 + 4 + 20 + 240 + 40 = 344 bytes, which is below kSectionFileOffset.
    const int optionalBytes = plus ? 240 : 224;
    // A 64-byte DOS header holding only MZ and, at 0x3C, the offset of the PE signature.
    QByteArray bytes(0x40, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    layout.peHeader = 0x40;
    PutU32(bytes, 0x3C, static_cast<std::uint32_t>(layout.peHeader));
    bytes.append(QByteArray("PE\0\0", 4));
    // Machine type: x86-64 for PE32+, i386 for PE32.
    AppendU16(bytes, plus ? 0x8664 : 0x14C);
    AppendU16(bytes, 1);                 // sections
    bytes.append(QByteArray(12, '\0'));  // time stamp, symbols
    AppendU16(bytes, static_cast<std::uint16_t>(optionalBytes));
    AppendU16(bytes, 0x2102);  // executable, 32-bit words, DLL
    layout.optionalHeader = bytes.size();
    bytes.append(QByteArray(optionalBytes, '\0'));
    // The optional header magic that tells PE32 from PE32+.
    PutU16(bytes, layout.optionalHeader, plus ? 0x20B : 0x10B);
    // The data directories start 96 or 112 bytes into the optional header; their count sits in the
    // 4 bytes just before them.
    const int directories = layout.optionalHeader + (plus ? 112 : 96);
    PutU32(bytes, directories - 4, 16);  // number of data directories
    // Data directory 2, the resource table, gets the section's RVA and the tree's size.
    PutU32(bytes, directories + 2 * 8, kSectionRva);
    PutU32(bytes, directories + 2 * 8 + 4, static_cast<std::uint32_t>(resourceBytes));
    // A 40-byte section header: name, virtual size, RVA, raw size, raw file offset, 12 zero bytes,
    // and the flags.
    layout.sectionHeader = bytes.size();
    bytes.append(QByteArray(".rsrc\0\0\0", 8));
    AppendU32(bytes, static_cast<std::uint32_t>(resourceBytes));
    AppendU32(bytes, kSectionRva);
    AppendU32(bytes, static_cast<std::uint32_t>(rawBytes));
    AppendU32(bytes, kSectionFileOffset);
    bytes.append(QByteArray(12, '\0'));
    AppendU32(bytes, 0x40000040);  // initialised data, readable
    return bytes;
}

}  // namespace

// The rightmost 4 columns are transparent and the rest is split by half the height: for a height
// of 313, rows 0 to 155 take top.
QImage Pattern(int width, int height, QColor top, QColor bottom) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QColor colour = x >= width - 4   ? QColor(Qt::transparent)
                                  : y < height / 2 ? top
                                                   : bottom;
            image.setPixelColor(x, y, colour);
        }
    }
    return image;
}

QImage Solid(int side, QColor colour) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A PNG stores only the image itself; bitsPerPixel still goes into its directory entry.
QByteArray EncodeImage(const TestImage& image) {
    if (image.encoding == Encoding::Bitmap) {
        return EncodeBitmap(image);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.image.save(&buffer, "PNG");
    return png;
}

// The data offsets start after the 6-byte header and the 16-byte entries, so with two images the
// first image lies at 38 and the second at 38 plus the first's size.
IcoFile BuildIco(const std::vector<TestImage>& images) {
    IcoFile ico;
    AppendU16(ico.bytes, 0);
    AppendU16(ico.bytes, 1);
    AppendU16(ico.bytes, static_cast<std::uint16_t>(images.size()));
    std::vector<QByteArray> data;
    int offset = 6 + 16 * static_cast<int>(images.size());
    for (const TestImage& image : images) {
        data.push_back(EncodeImage(image));
        AppendEntryFacts(ico.bytes, image, data.back().size());
        AppendU32(ico.bytes, static_cast<std::uint32_t>(offset));
        ico.imageOffsets.push_back(offset);
        offset += data.back().size();
    }
    for (const QByteArray& bytes : data) {
        ico.bytes.append(bytes);
    }
    return ico;
}

PeFile BuildPe(const std::vector<TestGroup>& groups, PeKind kind) {
    PeFile pe;
    const QByteArray resources = ResourceTree(NamedFirst(groups), pe);
    // The raw section size is rounded up to a multiple of 0x200: 0x345 bytes of resources give
    // 0x400.
    const int rawBytes = (resources.size() + 0x1FF) / 0x200 * 0x200;
    // Headers needs both sizes and records the header offsets in pe.
    pe.bytes = Headers(kind, resources.size(), rawBytes, pe);
    // Zero padding up to kSectionFileOffset, where the section header says the section data
    // begins.
    pe.bytes.append(QByteArray(kSectionFileOffset - pe.bytes.size(), '\0'));
    pe.bytes.append(resources);
    // Zeros from dataEnd up to the rounded raw size.
    pe.bytes.append(QByteArray(kSectionFileOffset + rawBytes - pe.bytes.size(), '\0'));
    // Done last, because every offset in the layout was recorded relative to the section.
    ToFileOffsets(pe);
    return pe;
}

// Overwrites in place without growing the array, so the offset plus 1 must lie inside bytes.
void PutU16(QByteArray& bytes, int offset, std::uint16_t value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

void PutU32(QByteArray& bytes, int offset, std::uint32_t value) {
    PutU16(bytes, offset, static_cast<std::uint16_t>(value & 0xFFFF));
    PutU16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

// The view points into the array's own storage and is only valid while bytes is alive and
// unchanged.
platform::ByteView ViewOf(const QByteArray& bytes) {
    return platform::ByteView(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                        static_cast<std::size_t>(bytes.size())));
}

std::optional<QImage> ReadIcon(const QByteArray& bytes, int index, int size,
                               std::uint16_t language) {
    return platform::ReadIconFromBytes(ViewOf(bytes), index, size, language);
}

int CountGroups(const QByteArray& bytes) {
    return platform::CountIconGroupsInBytes(ViewOf(bytes));
}

// An invalid QColor when there is no icon, so comparing it with a real colour fails.
QColor CentreColour(const std::optional<QImage>& icon) {
    return icon ? icon->pixelColor(icon->width() / 2, icon->height() / 2) : QColor();
}

// True only when the file opened and every byte was written.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace icontest
