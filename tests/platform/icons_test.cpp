// The icon services that the item lists and the icon picker use: associated icons from the
// icon theme, icons of files on disk, the picker's icon counts, the system icon set, and
// the caches in front of them.

#include "platform/icons.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/icon_test_files.h"

namespace {

using icontest::BuildIco;
using icontest::BuildPe;
using icontest::CentreColour;
using icontest::Solid;
using icontest::TestGroup;
using icontest::TestImage;
using icontest::WriteFile;

QByteArray PeWithColours(const std::vector<QColor>& colours) {
    std::vector<TestGroup> groups;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        groups.push_back(
            {"", static_cast<std::uint16_t>(i + 1), {TestImage{Solid(32, colours[i])}}});
    }
    return BuildPe(groups).bytes;
}

QImage ThemeImage(const QString& name) {
    return QIcon::fromTheme(name)
        .pixmap(QSize(32, 32), 1.0)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

bool IsBlank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                return false;
            }
        }
    }
    return true;
}

class IconsTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Write(const QString& name, const QByteArray& bytes) const {
        EXPECT_TRUE(WriteFile(Path(name), bytes));
        return Path(name);
    }

    QTemporaryDir dir_;
};

TEST_F(IconsTest, FileIconReadsIconNumberKOfAProgramFile) {
    const QString exe = Write("tool.exe", PeWithColours({Qt::blue, Qt::red, Qt::green}));
    EXPECT_EQ(platform::IconGroupCount(exe), 3);
    EXPECT_EQ(CentreColour(platform::FileIcon(exe, 0)), QColor(Qt::blue));
    EXPECT_EQ(CentreColour(platform::FileIcon(exe, 1)), QColor(Qt::red));
    EXPECT_EQ(platform::FileIcon(exe, 2, 16)->size(), QSize(16, 16));
    EXPECT_FALSE(platform::FileIcon(exe, 3));
    // Below -1 a number names the group by its resource id (here 1 to 3); -1 is the
    // associated icon, which for a program is its first icon.
    EXPECT_EQ(CentreColour(platform::FileIcon(exe, -2)), QColor(Qt::red));
    EXPECT_FALSE(platform::FileIcon(exe, -4));
    EXPECT_EQ(CentreColour(platform::IconOf(platform::LookUpIcon(exe, -3))), QColor(Qt::green));
    EXPECT_EQ(CentreColour(platform::IconOf(platform::LookUpIcon(exe, -1))), QColor(Qt::blue));
    EXPECT_FALSE(platform::IconOf(platform::LookUpIcon(exe, -4)));
    EXPECT_FALSE(platform::FileIcon(Path("missing.exe"), 0));
    EXPECT_FALSE(platform::FileIcon(dir_.path(), 0));
}

TEST_F(IconsTest, IconGroupCountGoesByTheLastThreeCharactersOfTheName) {
    const QByteArray twoGroups = PeWithColours({Qt::blue, Qt::red});
    struct Case {
        QString name;
        QByteArray content;
        int expected;
    };
    const std::vector<Case> cases = {
        {"a.exe", twoGroups, 2},
        {"b.DLL", twoGroups, 2},
        {"c.icl", twoGroups, 2},
        {"dexe", twoGroups, 2},
        {"e.txt", twoGroups, 0},
        {"f.ico", BuildIco({TestImage{Solid(32, Qt::red)}}).bytes, 1},
        {"g.ico", "not an icon at all", 1},
        {"h.exe", "not a program", 0},
        {"i.dll", PeWithColours({}), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::IconGroupCount(Write(c.name, c.content)), c.expected)
            << c.name.toStdString();
    }
    EXPECT_EQ(platform::IconGroupCount(Path("never-written.exe")), 0);
}

TEST_F(IconsTest, AFileIsReadOncePerVersion) {
    const QString exe = Write("tool.exe", PeWithColours({Qt::blue}));
    const QDateTime written = QFileInfo(exe).lastModified();
    ASSERT_EQ(CentreColour(platform::FileIcon(exe, 0)), QColor(Qt::blue));
    ASSERT_EQ(platform::IconGroupCount(exe), 1);

    // Same size and time: the cached answers stand, the file is not read again.
    Write("tool.exe", PeWithColours({Qt::red}));
    QFile file(exe);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(CentreColour(platform::FileIcon(exe, 0)), QColor(Qt::blue));

    // A new version of the file is read again.
    Write("tool.exe", PeWithColours({Qt::red, Qt::green}));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(written.addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(CentreColour(platform::FileIcon(exe, 0)), QColor(Qt::red));
    EXPECT_EQ(platform::IconGroupCount(exe), 2);
}

TEST_F(IconsTest, AssociatedIconComesFromTheThemeByType) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    const QString program = Write("run-me", "#!/bin/sh\n");
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    const QByteArray binary("\x01\x02\x03\x00\xff\xfe", 6);
    struct Case {
        QString path;
        QString themeName;
    };
    const std::vector<Case> cases = {
        {Path("folder"), "folder"},
        {program, "application-x-executable"},
        {Write("notes.txt", "hello"), "text-x-generic"},
        {Path("missing-report.pdf"), "x-office-document"},
        {Path("missing-archive.zip"), "package-x-generic"},
        {Write("no-extension", binary), "application-x-generic"},
        {Write("broken.exe", "not a program"), "application-x-executable"},
    };
    for (const Case& c : cases) {
        const QImage icon = platform::AssociatedIcon(c.path);
        EXPECT_EQ(icon.size(), QSize(32, 32));
        EXPECT_FALSE(IsBlank(icon)) << c.path.toStdString();
        EXPECT_EQ(icon, ThemeImage(c.themeName)) << c.path.toStdString();
    }
    // Without a desktop session the installed Adwaita theme is chosen.
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("Adwaita"));
    EXPECT_TRUE(IsBlank(platform::AssociatedIcon(QString())));
}

TEST_F(IconsTest, ProgramsAndIconFilesShowTheirOwnIcon) {
    const QString exe = Write("tool.exe", PeWithColours({Qt::red, Qt::blue}));
    const QString ico = Write("picture.ico", BuildIco({TestImage{Solid(32, Qt::green)}}).bytes);
    const QString dll = Write("library.dll", PeWithColours({Qt::red}));
    EXPECT_EQ(CentreColour(platform::AssociatedIcon(exe)), QColor(Qt::red));
    EXPECT_EQ(CentreColour(platform::AssociatedIcon(ico)), QColor(Qt::green));
    EXPECT_NE(CentreColour(platform::AssociatedIcon(dll)), QColor(Qt::red));
}

TEST_F(IconsTest, ThemeIsAskedOncePerType) {
    const QImage text = platform::AssociatedIcon(Write("one.txt", "1"));
    ASSERT_FALSE(IsBlank(text));
    // With the theme gone, a type seen before still has its icon, a new type has none.
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    QIcon::setFallbackThemeName(QStringLiteral("no-such-theme"));
    EXPECT_EQ(platform::AssociatedIcon(Write("two.txt", "2")), text);
    EXPECT_EQ(platform::AssociatedIcon(Path("missing.txt")), text);
    EXPECT_TRUE(IsBlank(platform::AssociatedIcon(Path("sound.mp3"))));
}

TEST_F(IconsTest, SystemIconSetIsAStableNumberedList) {
    const QString system = platform::SystemIconFile();
    const int count = platform::IconGroupCount(system);
    EXPECT_EQ(count, 48);
    for (int index = 0; index < count; ++index) {
        const auto icon = platform::FileIcon(system, index);
        ASSERT_TRUE(icon) << index;
        EXPECT_EQ(icon->size(), QSize(32, 32));
        EXPECT_FALSE(IsBlank(*icon)) << index;
    }
    EXPECT_FALSE(platform::FileIcon(system, count));
    EXPECT_FALSE(platform::FileIcon(system, -1));
    // Items keep these numbers in their files: the first icons never move.
    EXPECT_EQ(*platform::FileIcon(system, 0), ThemeImage("text-x-generic"));
    EXPECT_EQ(*platform::FileIcon(system, 2), ThemeImage("folder"));
    EXPECT_EQ(*platform::FileIcon(system, 47), ThemeImage("avatar-default"));
}

// The icon picker reads a file once to list all its icons: it must give, for every number,
// what FileIcon gives, for every kind of icon file, and read the file as it was when opened.
TEST_F(IconsTest, AFileIconListGivesWhatFileIconGives) {
    icontest::PeFile lying = BuildPe(
        {{"", 1, {TestImage{Solid(32, Qt::red)}}}, {"", 2, {TestImage{Solid(16, Qt::green)}}}});
    icontest::PutU16(lying.bytes, lying.groups[1].data + 6 + 12, 99);  // names a missing icon
    // Two icons under one id: the first one counts. The RT_ICON directory follows the root's.
    icontest::PeFile twins = BuildPe(
        {{"", 1, {TestImage{Solid(32, Qt::blue)}}}, {"", 2, {TestImage{Solid(32, Qt::red)}}}});
    icontest::PutU32(twins.bytes, twins.resourceRoot + 32 + 16 + 8, 1);
    const QString files[] = {
        Write("three.exe", PeWithColours({Qt::blue, Qt::red, Qt::green})),
        Write("lying.dll", lying.bytes),
        Write("twins.exe", twins.bytes),
        Write("one.ico", BuildIco({TestImage{Solid(48, Qt::cyan)}}).bytes),
        Write("no program.exe", "MZ but nothing else"),
        Path("missing.exe"),
        dir_.path(),
        platform::SystemIconFile(),
        "theme:folder",
    };
    for (const QString& file : files) {
        const platform::FileIconList list(file);
        for (int index = -1; index <= 3; ++index) {
            const auto listed = list.Icon(index);
            const auto single = platform::FileIcon(file, index);
            ASSERT_EQ(listed.has_value(), single.has_value()) << file.toStdString() << " " << index;
            if (listed) {
                EXPECT_EQ(*listed, *single) << file.toStdString() << " " << index;
            }
        }
    }

    const QString changing = Write("changing.exe", PeWithColours({Qt::blue, Qt::red}));
    const platform::FileIconList list(changing);
    Write("changing.exe", "now something else");
    EXPECT_EQ(CentreColour(list.Icon(1)), QColor(Qt::red));
}

}  // namespace
