// Damaged and hostile icon files: each gives a clear "no icon" (or the sound part of the
// file), never a crash, a hang or a huge allocation.

#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>

#include "platform/icon_file_reader.h"
#include "platform/icon_test_files.h"

namespace {

using icontest::BuildIco;
using icontest::BuildPe;
using icontest::CountGroups;
using icontest::Encoding;
using icontest::PeFile;
using icontest::PutU16;
using icontest::PutU32;
using icontest::ReadIcon;
using icontest::Solid;
using icontest::TestImage;

// One group of id 1 with one 32 x 32 red image; the layout's offsets let each damage case aim at a
// single field.
PeFile OneGroupPe(Encoding encoding = Encoding::Bitmap) {
    return BuildPe({{"", 1, {TestImage{Solid(32, Qt::red), encoding}}}});
}

// Header and table damage leaves no group to count (0); damage below the group directory still
// counts the group (1) but yields no icon.
TEST(IconFileDamageTest, DamagedProgramFilesGiveNoIcon) {
    struct Case {
        const char* what;
        std::function<void(PeFile&)> damage;
        int expectedCount;
    };
    // These offsets match the PE32 layout that Headers writes: optionalHeader + 92 holds the count
    // of data directories, so 2 leaves out the resource one; +112 holds the resource RVA;
    // sectionHeader + 20 holds the section's file offset; peHeader + 6 holds the section count. A
    // resource directory keeps its two entry counts at +12 and its 8-byte entries from +16. A data
    // entry holds the RVA and then the size, and a bitmap header holds the width at +4, height +8,
    // bits +14 and compression +16.
    const std::vector<Case> cases = {
        {"PE header offset past the end", [](PeFile& pe) { PutU32(pe.bytes, 0x3C, 0x7FFFFFF0); },
         0},
        {"no PE signature", [](PeFile& pe) { pe.bytes[pe.peHeader] = 'X'; }, 0},
        {"unknown optional header", [](PeFile& pe) { PutU16(pe.bytes, pe.optionalHeader, 7); }, 0},
        {"no resource table entry", [](PeFile& pe) { PutU32(pe.bytes, pe.optionalHeader + 92, 2); },
         0},
        {"resource table outside every section",
         [](PeFile& pe) { PutU32(pe.bytes, pe.optionalHeader + 112, 0x9000); }, 0},
        {"section data past the end",
         [](PeFile& pe) { PutU32(pe.bytes, pe.sectionHeader + 20, 0x7FFFFF00); }, 0},
        {"65535 sections", [](PeFile& pe) { PutU16(pe.bytes, pe.peHeader + 6, 0xFFFF); }, 0},
        {"root directory claims 131070 entries",
         [](PeFile& pe) { PutU32(pe.bytes, pe.resourceRoot + 12, 0xFFFFFFFF); }, 0},
        {"group type directory is the root (loop)",
         [](PeFile& pe) { PutU32(pe.bytes, pe.resourceRoot + 16 + 12, 0x80000000u); }, 2},
        {"group points back to the root (loop)",
         [](PeFile& pe) { PutU32(pe.bytes, pe.groupDirectory + 16 + 4, 0x80000000u); }, 1},
        {"language directory points to itself (loop)",
         [](PeFile& pe) {
             // Layout offsets are file offsets, while entry targets are section offsets, so the
             // root is subtracted to aim the directory's own entry at itself.
             const int languages = pe.groups[0].languageDirectory;
             PutU32(pe.bytes, languages + 16 + 4,
                    0x80000000u | static_cast<std::uint32_t>(languages - pe.resourceRoot));
         },
         1},
        {"group data outside the section",
         [](PeFile& pe) { PutU32(pe.bytes, pe.groups[0].dataEntry, 0x00F00000); }, 1},
        {"group data of 2 GiB",
         [](PeFile& pe) { PutU32(pe.bytes, pe.groups[0].dataEntry + 4, 0x7FFFFFFF); }, 1},
        {"icon directory claims 65535 images",
         [](PeFile& pe) { PutU16(pe.bytes, pe.groups[0].data + 4, 0xFFFF); }, 1},
        {"icon directory names a missing image",
         [](PeFile& pe) { PutU16(pe.bytes, pe.groups[0].data + 6 + 12, 99); }, 1},
        {"image data of 4 GiB",
         [](PeFile& pe) { PutU32(pe.bytes, pe.icons[0].dataEntry + 4, 0xFFFFFFFF); }, 1},
        {"bitmap 100000 pixels wide",
         [](PeFile& pe) { PutU32(pe.bytes, pe.icons[0].data + 4, 100000); }, 1},
        {"bitmap of negative height",
         [](PeFile& pe) { PutU32(pe.bytes, pe.icons[0].data + 8, 0xFFFFFFC0); }, 1},
        {"bitmap of 7 bits per pixel",
         [](PeFile& pe) { PutU16(pe.bytes, pe.icons[0].data + 14, 7); }, 1},
        {"compressed bitmap", [](PeFile& pe) { PutU32(pe.bytes, pe.icons[0].data + 16, 1); }, 1},
        {"bitmap header larger than the image",
         [](PeFile& pe) { PutU32(pe.bytes, pe.icons[0].data, 0x10000); }, 1},
    };
    // Each case starts from a fresh file, so the damage never adds up, and indices 0 to 2 probe
    // the only group and two beyond it.
    for (const Case& c : cases) {
        PeFile pe = OneGroupPe();
        c.damage(pe);
        EXPECT_EQ(CountGroups(pe.bytes), c.expectedCount) << c.what;
        for (int index = 0; index < 3; ++index) {
            EXPECT_FALSE(ReadIcon(pe.bytes, index)) << c.what;
        }
    }
}

TEST(IconFileDamageTest, PngClaimingHugeSizeIsRefusedBeforeDecoding) {
    PeFile pe = OneGroupPe(Encoding::Png);
    // The undamaged PNG must read, so a later refusal comes from the size bytes alone.
    ASSERT_TRUE(ReadIcon(pe.bytes, 0));
    // The IHDR width and height, big-endian, after the signature and chunk header.
    for (const int at : {16, 20}) {
        QByteArray bytes = pe.bytes;
        // A high byte of 0x7F makes the dimension at least 0x7F000000.
        bytes[pe.icons[0].data + at] = 0x7F;
        EXPECT_FALSE(ReadIcon(bytes, 0));
    }
}

TEST(IconFileDamageTest, TruncatedFilesGiveNoIconUntilAllDataIsThere) {
    const PeFile pe = OneGroupPe();
    for (int length = 0; length < pe.bytes.size(); ++length) {
        const QByteArray cut = pe.bytes.left(length);
        // Readable exactly from dataEnd on: the zero padding that rounds the section to 0x200
        // bytes is not needed, and any shorter prefix cuts resource data.
        EXPECT_EQ(ReadIcon(cut, 0).has_value(), length >= pe.dataEnd) << length;
    }
    // The .ico's only image runs to the end of the file, so every shorter prefix must be refused.
    const QByteArray ico = BuildIco({TestImage{Solid(32, Qt::red)}}).bytes;
    for (int length = 0; length < ico.size(); ++length) {
        EXPECT_FALSE(ReadIcon(ico.left(length), 0)) << length;
    }
}

TEST(IconFileDamageTest, IcoThatLiesIsRefusedOrReadByItsImage) {
    const icontest::IcoFile valid = BuildIco({TestImage{Solid(16, Qt::blue)}});
    struct Case {
        const char* what;
        int offset;
        int bytes;  // 2 or 4
        std::uint32_t value;
        bool readable;
    };
    // Offsets into the .ico: 0 reserved, 2 type, 4 image count, then the first entry at 6, whose
    // width and height bytes 0x2020 sets to 32 and 32, with the bit count at +6, the byte size at
    // +8 and the data offset at +12.
    const std::vector<Case> cases = {
        {"65535 entries", 4, 2, 0xFFFF, false},
        {"image past the end", 6 + 12, 4, 0x7FFFFFF0, false},
        {"image of 4 GiB", 6 + 8, 4, 0xFFFFFFFF, false},
        {"a cursor, not an icon", 2, 2, 2, false},
        {"nonzero reserved field", 0, 2, 1, false},
        {"claims 32 x 32, holds 16 x 16", 6, 2, 0x2020, true},
        {"claims 1 bit per pixel, holds 32", 6 + 6, 2, 1, true},
    };
    for (const Case& c : cases) {
        QByteArray ico = valid.bytes;
        c.bytes == 2 ? PutU16(ico, c.offset, static_cast<std::uint16_t>(c.value))
                     : PutU32(ico, c.offset, c.value);
        const auto icon = ReadIcon(ico, 0);
        EXPECT_EQ(icon.has_value(), c.readable) << c.what;
        // The two lying entries must still be read from the stored 16 x 16 blue image, scaled to
        // 32 x 32.
        if (icon) {
            EXPECT_EQ(icon->size(), QSize(32, 32)) << c.what;
            EXPECT_EQ(icon->pixelColor(16, 16), QColor(Qt::blue)) << c.what;
        }
    }
}

// Random damage to valid files: whatever the reader answers, it answers quickly, safely
// and with a whole image. Mutations hit the headers and directories more often than the
// pixels, where the interesting faults are.
TEST(IconFileDamageTest, RandomlyMutatedFilesNeverBreakTheReader) {
    // Two groups, one named, mixing 8-bit and 4-bit bitmaps with a PNG, so mutations reach every
    // decoder.
    const PeFile pe =
        BuildPe({{"",
                  1,
                  {TestImage{Solid(16, Qt::red), Encoding::Bitmap, 8},
                   TestImage{Solid(32, Qt::blue), Encoding::Png}}},
                 {"NAMED", 0, {TestImage{Solid(32, Qt::green), Encoding::Bitmap, 4}}}});
    const QByteArray ico = BuildIco({TestImage{Solid(16, Qt::red), Encoding::Bitmap, 1},
                                     TestImage{Solid(32, Qt::blue), Encoding::Png}})
                               .bytes;
    // Qt's PNG reader reports broken data as warnings; they are expected here.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // A fixed seed makes every round repeatable, and the round number in a failure message finds
    // it.
    std::mt19937 random(20240611);
    for (int round = 0; round < 4000; ++round) {
        const bool usePe = round % 2 == 0;
        QByteArray bytes = usePe ? pe.bytes : ico;
        // Everything before the first image's data is headers and tree, since ResourceTree places
        // the image data after them; for the .ico it is the 6-byte header plus two 16-byte
        // entries, 38 bytes.
        const int structureEnd = usePe ? pe.icons[0].data : 6 + 16 * 2;
        const int mutations = 1 + static_cast<int>(random() % 4);
        for (int m = 0; m < mutations; ++m) {
            // One mutation in four may land anywhere, pixels included.
            const int limit = random() % 4 == 0 ? static_cast<int>(bytes.size()) : structureEnd;
            const int at = static_cast<int>(random() % static_cast<unsigned>(limit));
            static constexpr std::uint8_t kValues[] = {0x00, 0xFF, 0x7F, 0x80, 0x01};
            // Half the writes use boundary bytes, the others any random byte.
            bytes[at] = static_cast<char>(random() % 2 == 0 ? kValues[random() % 5] : random());
        }
        const int count = CountGroups(bytes);
        ASSERT_GE(count, 0);
        // Probes one index past the count, at most four reads per round.
        for (int index = 0; index < std::min(count + 1, 4); ++index) {
            const auto icon = ReadIcon(bytes, index);
            if (icon) {
                ASSERT_EQ(icon->size(), QSize(32, 32)) << "round " << round;
            }
        }
    }
    // The previous handler comes back, so later tests see Qt's warnings again.
    qInstallMessageHandler(previous);
}

// Another thread cuts the file short and writes it whole again, over and over, while icons
// are read from it: each read gives an icon of the wanted size or none (a read that meets
// a cut may see bytes of the file as it was, as it is, or the zeros of a cut page), and
// never faults. A reader that mapped the file would fault on the pages that a cut took away.
TEST(IconFileDamageTest, AFileCutShortWhileItIsReadGivesTheIconOrNone) {
    // A 256-pixel image makes the file larger, so cuts have more data to take away.
    const PeFile pe = BuildPe({{"", 1, {TestImage{Solid(256, Qt::red)}}}});
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("shrinking.exe");
    ASSERT_TRUE(icontest::WriteFile(path, pe.bytes));
    // The cutter writes through its own descriptor, while the reader opens the path afresh on each
    // call.
    const int fd = open(path.toLocal8Bit().constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::atomic<bool> stop = false;
    std::atomic<int> cuts = 0;
    std::thread cutter([&] {
        std::mt19937 random(7);
        while (!stop) {
            // Each cut is shorter than dataEnd, so it always removes some resource data until the
            // rewrite.
            const off_t length = static_cast<off_t>(random() % static_cast<unsigned>(pe.dataEnd));
            // If truncating or rewriting fails, the cutter stops and the cut count check below
            // fails.
            if (ftruncate(fd, length) != 0 ||
                pwrite(fd, pe.bytes.constData(), static_cast<std::size_t>(pe.bytes.size()), 0) !=
                    pe.bytes.size())
                break;
            ++cuts;
        }
    });
    int whole = 0, none = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < end) {
        // Asks for a 32-pixel icon of group 0, as the other checks in this loop do.
        const std::optional<QImage> icon = platform::ReadFileIcon(path, 0, 32);
        (icon ? whole : none)++;
        if (icon) {
            ASSERT_EQ(icon->size(), QSize(32, 32));
        }
        ASSERT_LE(platform::CountFileIconGroups(path), 1);
        // When a held copy can be read, its icon obeys the same rule as a direct read.
        if (const auto held = platform::HeldIconFile::Read(path, pe.bytes.size())) {
            const auto heldIcon = held->Icon(0, 32);
            ASSERT_TRUE(!heldIcon || heldIcon->size() == QSize(32, 32));
        }
    }
    // The flag is set before join, as the cutter only leaves its loop on it or on a failed write.
    stop = true;
    cutter.join();
    close(fd);
    // At least 100 cuts, so the reads really overlapped the cuts.
    EXPECT_GT(cuts, 100);
    std::printf("reads: %d whole icons, %d none; cuts: %d\n", whole, none, cuts.load());
}

}  // namespace
