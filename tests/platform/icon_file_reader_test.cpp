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
    for (const auto kind : {icontest::PeKind::Pe32, icontest::PeKind::Pe32Plus}) {
        const QByteArray pe = BuildPe(groups, kind).bytes;
        EXPECT_EQ(CountGroups(pe), 3);
        EXPECT_EQ(CentreColour(ReadIcon(pe, 0)), QColor(Qt::red));
        EXPECT_EQ(CentreColour(ReadIcon(pe, 1)), QColor(Qt::blue));
        EXPECT_EQ(CentreColour(ReadIcon(pe, 2)), QColor(Qt::green));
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
        EXPECT_EQ(icon->size(), QSize(32, 32)) << c.what;
        EXPECT_EQ(CentreColour(icon), c.expected) << c.what;
    }
}

TEST(IconFileReaderTest, DecodesEveryImageFormatWithItsTransparency) {
    const QImage pattern = Pattern(32, 32, Qt::red, Qt::blue);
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
        for (const QPoint at : {QPoint(0, 0), QPoint(27, 15), QPoint(0, 16), QPoint(27, 31),
                                QPoint(28, 0), QPoint(31, 31)}) {
            const QColor expected = pattern.pixelColor(at);
            const QColor actual = icon->pixelColor(at);
            EXPECT_EQ(actual.alpha(), expected.alpha())
                << what.toStdString() << " at " << at.x() << "," << at.y();
            if (expected.alpha() == 255) {
                EXPECT_EQ(actual, expected) << what.toStdString();
            }
        }
    }
}

TEST(IconFileReaderTest, IcoFileHoldsIconZeroOnly) {
    const QByteArray ico =
        BuildIco({SolidImage(16, Qt::red), SolidImage(32, Qt::green), SolidImage(48, Qt::blue)})
            .bytes;
    EXPECT_EQ(CentreColour(ReadIcon(ico, 0)), QColor(Qt::green));
    EXPECT_EQ(CentreColour(ReadIcon(ico, 0, 16)), QColor(Qt::red));
    EXPECT_FALSE(ReadIcon(ico, 1));
    EXPECT_EQ(CountGroups(ico), 0);
    EXPECT_FALSE(ReadIcon(QByteArray("plain text, not an icon"), 0));
}

}  // namespace
