// Icons that items name "theme:<name>" or "theme:<absolute image path>", as desktop entries
// name theirs: the same icon at every number and as the associated icon, counted once by
// the picker, cached like file icons.

#include "platform/icons.h"
#include "platform/theme_icon.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/icon_test_files.h"

namespace {

using icontest::CentreColour;
using icontest::Solid;

QImage ThemeImage(const QString& name) {
    return QIcon::fromTheme(name)
        .pixmap(QSize(32, 32), 1.0)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

bool IsBlank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

// A width x height image of one colour.
QImage Filled(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

const char* const kBlueSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' viewBox='0 0 10 10'>"
    "<rect width='10' height='10' fill='#0000ff'/></svg>";

class ThemeIconsTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString WriteImage(const QString& name, const QImage& image) const {
        EXPECT_TRUE(image.save(Path(name)));
        return Path(name);
    }
    QString Write(const QString& name, const QByteArray& bytes) const {
        EXPECT_TRUE(icontest::WriteFile(Path(name), bytes));
        return Path(name);
    }

    QTemporaryDir dir_;
};

TEST_F(ThemeIconsTest, AThemeIconNameShowsThatIconAtEveryNumber) {
    const QString folder = QStringLiteral("theme:folder");
    EXPECT_EQ(platform::IconGroupCount(folder), 1);
    const auto icon = platform::FileIcon(folder, 0);
    ASSERT_TRUE(icon);
    EXPECT_FALSE(IsBlank(*icon));
    EXPECT_EQ(*icon, ThemeImage("folder"));
    for (const int index : {1, 7, -1, 1000})
        EXPECT_EQ(platform::FileIcon(folder, index), icon) << index;
    EXPECT_EQ(platform::FileIcon(folder, 3, 16)->size(), QSize(16, 16));
    EXPECT_EQ(platform::AssociatedIcon(folder), *icon);
    // Another name of the theme is another icon.
    EXPECT_EQ(*platform::FileIcon(QStringLiteral("theme:user-trash"), 0), ThemeImage("user-trash"));
    EXPECT_NE(*platform::FileIcon(QStringLiteral("theme:user-trash"), 0), *icon);
}

TEST_F(ThemeIconsTest, ANameTheThemeLacksShowsNothing) {
    const QString missing = QStringLiteral("theme:olvadi-no-such-icon");
    EXPECT_FALSE(platform::FileIcon(missing, 0));
    EXPECT_FALSE(platform::FileIcon(missing, 2));
    EXPECT_EQ(platform::IconGroupCount(missing), 0);
    const QImage associated = platform::AssociatedIcon(missing);
    EXPECT_EQ(associated.size(), QSize(32, 32));
    EXPECT_TRUE(IsBlank(associated));
    // Neither a name with a folder in it nor an empty name is a theme icon.
    EXPECT_FALSE(platform::FileIcon(QStringLiteral("theme:places/folder"), 0));
    EXPECT_FALSE(platform::FileIcon(QStringLiteral("theme:"), 0));
}

TEST_F(ThemeIconsTest, AnAbsoluteImagePathShowsThatImageScaled) {
    // A wide red image: scaled to 32 x 16 and centred, with transparency above and below.
    const QString png =
        QStringLiteral("theme:") + WriteImage("wide red.png", Filled(64, 32, Qt::red));
    EXPECT_EQ(platform::IconGroupCount(png), 1);
    const auto icon = platform::FileIcon(png, 4);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(32, 32));
    EXPECT_EQ(CentreColour(icon), QColor(Qt::red));
    EXPECT_EQ(qAlpha(icon->pixel(16, 2)), 0);
    EXPECT_EQ(platform::FileIcon(png, 0), icon);
    EXPECT_EQ(platform::AssociatedIcon(png), *icon);
    EXPECT_EQ(platform::FileIcon(png, 0, 48)->size(), QSize(48, 48));

    const QString xpm = QStringLiteral("theme:") + WriteImage("green.xpm", Solid(16, Qt::green));
    EXPECT_EQ(CentreColour(platform::FileIcon(xpm, 0)), QColor(Qt::green));
    const QString svg = QStringLiteral("theme:") + Write("blue.svg", kBlueSvg);
    EXPECT_EQ(CentreColour(platform::FileIcon(svg, 0)), QColor(Qt::blue));
    EXPECT_EQ(platform::FileIcon(svg, 0, 64)->size(), QSize(64, 64));
}

TEST_F(ThemeIconsTest, AnImageThatCannotBeShownGivesNothing) {
    ASSERT_EQ(mkfifo(Path("pipe.png").toLocal8Bit().constData(), 0600), 0);  // must not block
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.png"));
    const QString cases[] = {
        Path("missing.png"),
        Path("pipe.png"),
        Path("folder.png"),
        Write("text.png", "not a picture"),
        Write("empty.svg", ""),
        WriteImage("red.bmp", Solid(16, Qt::red)),  // not an icon image type
        WriteImage("huge.png", Filled(5000, 1, Qt::red)),
    };
    for (const QString& file : cases) {
        const QString path = QStringLiteral("theme:") + file;
        EXPECT_FALSE(platform::FileIcon(path, 0)) << file.toStdString();
        EXPECT_EQ(platform::IconGroupCount(path), 0) << file.toStdString();
        EXPECT_TRUE(IsBlank(platform::AssociatedIcon(path))) << file.toStdString();
    }
}

TEST_F(ThemeIconsTest, AChangedImageIsReadAgain) {
    const QString file = WriteImage("icon.png", Solid(32, Qt::red));
    const QString path = QStringLiteral("theme:") + file;
    ASSERT_EQ(CentreColour(platform::FileIcon(path, 0)), QColor(Qt::red));
    const QDateTime written = QFileInfo(file).lastModified();
    WriteImage("icon.png", Solid(32, Qt::blue));
    QFile changed(file);
    ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
    ASSERT_TRUE(changed.setFileTime(written.addSecs(5), QFileDevice::FileModificationTime));
    changed.close();
    EXPECT_EQ(CentreColour(platform::FileIcon(path, 0)), QColor(Qt::blue));
    EXPECT_EQ(CentreColour(platform::FileIcon(path, 9)), QColor(Qt::blue));
    EXPECT_EQ(CentreColour(platform::AssociatedIcon(path)), QColor(Qt::blue));
    // The file itself, by its own name, is no icon file of the picker.
    EXPECT_EQ(platform::IconGroupCount(file), 0);
}

TEST_F(ThemeIconsTest, TheSystemIconSetKeepsItsMeaning) {
    const QString system = platform::SystemIconFile();
    EXPECT_FALSE(platform::IsThemeIconFile(system));
    EXPECT_TRUE(platform::IsThemeIconFile(QStringLiteral("theme:folder")));
    EXPECT_EQ(platform::IconGroupCount(system), 48);
    const auto first = platform::FileIcon(system, 0);  // sets the icon theme up
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, ThemeImage("text-x-generic"));
    EXPECT_EQ(*platform::FileIcon(system, 2), ThemeImage("folder"));
    EXPECT_FALSE(platform::FileIcon(system, 48));
}

// Icons outside any theme, in the "pixmaps" folder of an XDG data folder (as
// /usr/share/pixmaps), are found by name, with or without their suffix.
TEST_F(ThemeIconsTest, IconsOutsideTheThemeAreFoundInPixmapsFolders) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath("pixmaps"));
    WriteImage("pixmaps/olvadi-test-app.png", Solid(32, Qt::magenta));
    const QByteArray old = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", (dir_.path() + QStringLiteral(":/usr/share")).toLocal8Bit());
    EXPECT_EQ(CentreColour(platform::FileIcon(QStringLiteral("theme:olvadi-test-app"), 0)),
              QColor(Qt::magenta));
    EXPECT_EQ(CentreColour(platform::FileIcon(QStringLiteral("theme:olvadi-test-app.png"), 0)),
              QColor(Qt::magenta));
    // A theme name with a suffix, as some desktop entries write it.
    const auto folder = platform::FileIcon(QStringLiteral("theme:folder.png"), 0);
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, ThemeImage("folder"));
    qputenv("XDG_DATA_DIRS", old);
}

}  // namespace
