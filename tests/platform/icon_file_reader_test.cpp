// Reading icons out of program files and .ico files held in memory: which group and which
// image is chosen, how each image format decodes, and how damaged files are refused.

#include "platform/icon_file_reader.h"

#include <gtest/gtest.h>

#include "platform/icon_test_files.h"

namespace {

using icontest::BuildIco;
using icontest::BuildPe;
using icontest::CentreColour;
using icontest::CountGroups;
using icontest::Encoding;
using icontest::Pattern;
using icontest::ReadIcon;
using icontest::Solid;
using icontest::TestGroup;
using icontest::TestImage;
using icontest::TestLanguage;

// A plain bitmap image of one colour, 32 bits per pixel unless told otherwise.
TestImage SolidImage(int side, QColor colour, int bits = 32) {
    return TestImage{Solid(side, colour), Encoding::Bitmap, bits};
}

TEST(IconFileReaderTest, IconNumberCountsGroupsInResourceOrder) {
    // Named groups come before groups with ids, as the resource directory sorts them.
    const std::vector<TestGroup> groups = {
        {"", 7, {SolidImage(32, Qt::blue)}},
        {"", 9, {SolidImage(32, Qt::green)}},
        {"MAINICON", 0, {SolidImage(32, Qt::red)}},
    };
    // The same groups in both header kinds, so the optional header's size and directory offsets
    // differ.
    for (const auto kind : {icontest::PeKind::Pe32, icontest::PeKind::Pe32Plus}) {
        const QByteArray pe = BuildPe(groups, kind).bytes;
        EXPECT_EQ(CountGroups(pe), 3);
        // Index 0 is the named group; the id groups follow as 7 and then 9.
        EXPECT_EQ(CentreColour(ReadIcon(pe, 0)), QColor(Qt::red));
        EXPECT_EQ(CentreColour(ReadIcon(pe, 1)), QColor(Qt::blue));
        EXPECT_EQ(CentreColour(ReadIcon(pe, 2)), QColor(Qt::green));
        // Past the last group there is nothing, and a negative index names a resource id, of which
        // 1 is not here.
        EXPECT_FALSE(ReadIcon(pe, 3));
        EXPECT_FALSE(ReadIcon(pe, -1));
    }
}

TEST(IconFileReaderTest, ChoosesTheImageNearestTheWantedSize) {
    struct Case {
        const char* what;
        std::vector<TestImage> images;
        QColor expected;
    };
    // The wanted size is 32. First case: an 8-bit and a 32-bit image are both 32 pixels, and the
    // 32-bit blue one wins. Second case: 16 and 48 are both 16 away, so the larger, yellow, wins
    // over red, and 256 is farther still. The last case scales a 256 PNG down to 32.
    const std::vector<Case> cases = {
        {"exact size with the most colours",
         {SolidImage(16, Qt::red), SolidImage(32, Qt::green, 8), SolidImage(32, Qt::blue),
          SolidImage(48, Qt::yellow)},
         Qt::blue},
        {"nearest size, larger before smaller",
         {SolidImage(16, Qt::red), SolidImage(48, Qt::yellow), SolidImage(256, Qt::cyan)},
         Qt::yellow},
        {"only a small image", {SolidImage(16, Qt::magenta, 4)}, Qt::magenta},
        {"a 256 pixel PNG", {TestImage{Solid(256, Qt::darkRed), Encoding::Png}}, Qt::darkRed},
    };
    for (const Case& c : cases) {
        const QByteArray pe = BuildPe({{"", 1, c.images}}).bytes;
        const auto icon = ReadIcon(pe, 0);
        ASSERT_TRUE(icon) << c.what;
        // Whatever size was chosen, the result is 32 x 32.
        EXPECT_EQ(icon->size(), QSize(32, 32)) << c.what;
        EXPECT_EQ(CentreColour(icon), c.expected) << c.what;
    }
}

TEST(IconFileReaderTest, DecodesEveryImageFormatWithItsTransparency) {
    // Red top half, blue bottom half, and the right 4 columns transparent.
    const QImage pattern = Pattern(32, 32, Qt::red, Qt::blue);
    // Each palette depth, 24 and 32 bits, a 32-bit image with all alpha zero, and PNG.
    const std::vector<TestImage> formats = {
        {pattern, Encoding::Bitmap, 1},  {pattern, Encoding::Bitmap, 4},
        {pattern, Encoding::Bitmap, 8},  {pattern, Encoding::Bitmap, 24},
        {pattern, Encoding::Bitmap, 32}, {pattern, Encoding::Bitmap, 32, true},
        {pattern, Encoding::Png, 32},
    };
    for (const TestImage& format : formats) {
        const auto icon = ReadIcon(BuildPe({{"", 1, {format}}}).bytes, 0);
        const QString what = QStringLiteral("%1 bits%2%3")
                                 .arg(format.bitsPerPixel)
                                 .arg(format.encoding == Encoding::Png ? " PNG" : "")
                                 .arg(format.zeroAlpha ? " without alpha" : "");
        ASSERT_TRUE(icon) << what.toStdString();
        // Points on both sides of each boundary: 27 is the last opaque column and 28 the first
        // transparent one; 15 and 16 sit on either side of the colour split.
        for (const QPoint at : {QPoint(0, 0), QPoint(27, 15), QPoint(0, 16), QPoint(27, 31),
                                QPoint(28, 0), QPoint(31, 31)}) {
            const QColor expected = pattern.pixelColor(at);
            const QColor actual = icon->pixelColor(at);
            EXPECT_EQ(actual.alpha(), expected.alpha())
                << what.toStdString() << " at " << at.x() << "," << at.y();
            // A transparent pixel's colour is not compared, only its alpha; with zero alpha the
            // mask alone must supply that transparency.
            if (expected.alpha() == 255) {
                EXPECT_EQ(actual, expected) << what.toStdString();
            }
        }
    }
}

// What Windows' ExtractIcon gives as the large icon where ours once differed: images of
// any size stretched to 32 x 32, 32-bit images without a mask or with bit fields, the
// user's language of a group, and a group named by its resource id.
TEST(IconFileReaderTest, ReadsIconsAsExtractIconReturnsThem) {
    const auto pe = [](std::vector<TestGroup> groups) { return BuildPe(groups).bytes; };
    const auto oneImage = [&](TestImage image) { return pe({{"", 1, {image}}}); };
    TestImage withoutMask{Pattern(32, 32, Qt::red, Qt::blue)};
    withoutMask.withoutMask = true;
    TestImage bitFields{Pattern(32, 32, Qt::red, Qt::blue)};
    bitFields.bitFields = true;
    // Group 1 holds US English red and Chinese (Simplified) green; group 2 holds US English yellow
    // and a neutral blue.
    const std::vector<TestLanguage> chinese = {{0x0804, {SolidImage(32, Qt::green)}}};
    const std::vector<TestLanguage> neutral = {{0x0000, {SolidImage(32, Qt::blue)}}};
    const QByteArray languages = pe({{"", 1, {SolidImage(32, Qt::red)}, chinese},
                                     {"", 2, {SolidImage(32, Qt::yellow)}, neutral}});
    // Named MAIN sorts first as index 0, and -3 and -5 name the id groups.
    const QByteArray ids = pe({{"", 3, {SolidImage(32, Qt::red)}},
                               {"", 5, {SolidImage(32, Qt::green)}},
                               {"MAIN", 0, {SolidImage(32, Qt::blue)}}});
    const QColor none = QColor(0, 0, 0, 0);
    struct Case {
        const char* what;
        QByteArray file;
        int index;
        std::uint16_t language;
        std::vector<std::pair<QPoint, QColor>> pixels;  // empty: no icon
    };
    // The language cases expect the first of an exact match, the same primary language (0x0404
    // takes 0x0804), the neutral version, or the group's first version, in that order. The
    // stretched cases sample each half away from its edges: 76 x 24 keeps red at row 2 and blue at
    // row 29, and the 30-pixel favicon is sampled at column 0.
    const std::vector<Case> cases = {
        {"194 x 313 image",
         oneImage({Pattern(194, 313, Qt::red, Qt::blue)}),
         0,
         0x409,
         {{{16, 4}, Qt::red}, {{16, 28}, Qt::blue}}},
        {"300 x 300 image",
         oneImage(SolidImage(300, Qt::green)),
         0,
         0x409,
         {{{16, 16}, Qt::green}}},
        {"32-bit image without a mask",
         oneImage(withoutMask),
         0,
         0x409,
         {{{16, 4}, Qt::red}, {{16, 28}, Qt::blue}, {{30, 16}, none}}},
        {"32-bit image with bit fields",
         oneImage(bitFields),
         0,
         0x409,
         {{{16, 4}, Qt::red}, {{16, 28}, Qt::blue}, {{30, 16}, none}}},
        {"76 x 24 image stretched",
         oneImage({Pattern(76, 24, Qt::red, Qt::blue)}),
         0,
         0x409,
         {{{16, 2}, Qt::red}, {{16, 29}, Qt::blue}}},
        {"30 x 32 favicon stretched",
         BuildIco({{Pattern(30, 32, Qt::red, Qt::blue)}}).bytes,
         0,
         0x409,
         {{{0, 8}, Qt::red}, {{0, 24}, Qt::blue}}},
        {"user of Chinese (Simplified)", languages, 0, 0x0804, {{{16, 16}, Qt::green}}},
        {"user of Chinese (Traditional)", languages, 0, 0x0404, {{{16, 16}, Qt::green}}},
        {"user of English", languages, 0, 0x0409, {{{16, 16}, Qt::red}}},
        {"user of German: the first", languages, 0, 0x0407, {{{16, 16}, Qt::red}}},
        {"user of German: the neutral", languages, 1, 0x0407, {{{16, 16}, Qt::blue}}},
        {"user of English: not the neutral", languages, 1, 0x0409, {{{16, 16}, Qt::yellow}}},
        {"-5: the group of id 5", ids, -5, 0x409, {{{16, 16}, Qt::green}}},
        {"-3: the group of id 3", ids, -3, 0x409, {{{16, 16}, Qt::red}}},
        {"0: the named group first", ids, 0, 0x409, {{{16, 16}, Qt::blue}}},
        {"-4: no group of id 4", ids, -4, 0x409, {}},
        {"-1: the associated icon, no icon of the file", ids, -1, 0x409, {}},
        {"-5 of an .ico file", BuildIco({SolidImage(32, Qt::red)}).bytes, -5, 0x409, {}},
    };
    for (const Case& c : cases) {
        const auto icon = ReadIcon(c.file, c.index, 32, c.language);
        ASSERT_EQ(icon.has_value(), !c.pixels.empty()) << c.what;
        if (!icon) {
            continue;
        }
        EXPECT_EQ(icon->size(), QSize(32, 32)) << c.what;
        for (const auto& [at, colour] : c.pixels) {
            const QColor actual = icon->pixelColor(at);
            // A transparent pixel's colour does not count.
            const QRgb seen = colour.alpha() == 0 ? qRgba(0, 0, 0, actual.alpha()) : actual.rgba();
            EXPECT_EQ(seen, colour.rgba()) << c.what << " at " << at.x() << "," << at.y();
        }
    }
}

// Sizes 16, 32 and 48 in one .ico file.
TEST(IconFileReaderTest, IcoFileHoldsIconZeroOnly) {
    const QByteArray ico =
        BuildIco({SolidImage(16, Qt::red), SolidImage(32, Qt::green), SolidImage(48, Qt::blue)})
            .bytes;
    EXPECT_EQ(CentreColour(ReadIcon(ico, 0)), QColor(Qt::green));
    // With a wanted size of 16 the exact 16-pixel image is chosen.
    EXPECT_EQ(CentreColour(ReadIcon(ico, 0, 16)), QColor(Qt::red));
    EXPECT_FALSE(ReadIcon(ico, 1));
    // An .ico file has icon 0 yet counts no groups, as the count covers only program resource
    // groups.
    EXPECT_EQ(CountGroups(ico), 0);
    EXPECT_FALSE(ReadIcon(QByteArray("plain text, not an icon"), 0));
}

}  // namespace
