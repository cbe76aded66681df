#include "launcher/app/main_window.h"
#include "launcher/app/program_commands.h"

#include "launcher/core/app_state.h"
#include "launcher/core/settings.h"
#include "launcher/ui/roller_menu.h"
#include "launcher_test_support.h"
#include "platform/message_box.h"
#include "support/x_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(MainWindow, IsMadeOfTheDesignedControls) {
    LauncherUnderTest launcher;
    MainWindow window(launcher.model);
    window.show();

    EXPECT_EQ(window.windowTitle(), "[Olvadi II] (1.0.0.3)");
    for (const char* name :
         {"卷帘式菜单_Main", "超级列表框_启动项目", "超级编辑框_提示框", "超级列表框_分类",
          "拖放对象_创建项目", "时钟_访问AD", "标签_热键标签", "超文本浏览框_AD"})
        EXPECT_NE(window.findChild<QObject*>(name), nullptr) << name;
    EXPECT_FALSE(window.itemListTemplate()->isVisible());
    EXPECT_FALSE(window.findChild<QLabel*>("标签_热键标签")->isVisible());
    EXPECT_TRUE(window.findChild<QWidget*>("超文本浏览框_AD")->isVisible());

    RollerMenu* roller = window.rollerMenu();
    ASSERT_EQ(roller->groupCount(), 2);
    EXPECT_EQ(roller->groupTitle(0), "分类菜单");
    EXPECT_EQ(roller->groupTitle(1), "程序菜单");
    EXPECT_EQ(roller->currentGroup(), 1);
    EXPECT_EQ(window.categoryList()->parentWidget(), roller);

    EXPECT_EQ(window.infoBox()->toPlainText(), HelpText().replace("\r\n", "\n"));
    EXPECT_EQ(window.infoBox()->pos(), window.itemListTemplate()->pos());
    EXPECT_EQ(window.categoryList()->font().family(), "宋体");
    EXPECT_EQ(window.categoryList()->font().pointSize(), 9);
    EXPECT_EQ(launcher.state().SettingsPath, launcher.folders.settingsPath().toStdString());
    EXPECT_EQ(launcher.state().ProcessId, QCoreApplication::applicationPid());
}

// The space between the lists and the window's right and bottom edges.
QSize edgeGaps(const MainWindow& window) {
    const QRect lists = window.infoBox()->geometry();
    return window.size() - QSize(lists.right() + 1, lists.bottom() + 1);
}

// The saved size is the outer size, frame included; inside, the lists keep the same few
// pixels to the right and bottom edges as to the left and top ones at every size.
TEST(MainWindow, StartupLayoutFollowsTheSavedSize) {
    struct Case {
        int savedWidth, savedHeight;
        QSize outer;
    } cases[] = {
        {600, 340, {600, 340}},
        {300, 200, {480, 272}},
        {800, 500, {800, 500}},
        {0, 0, {480, 272}},
    };
    for (const Case& c : cases) {
        LauncherUnderTest launcher(settingsWithSize(c.savedWidth, c.savedHeight));
        MainWindow window(launcher.model);
        window.show();
        EXPECT_TRUE(waitFor([&] { return window.outerSize() == c.outer; }))
            << c.savedWidth << "x" << c.savedHeight << " gave " << window.outerSize().width() << "x"
            << window.outerSize().height();
        EXPECT_EQ(edgeGaps(window), QSize(4, 3));
        EXPECT_EQ(window.rollerMenu()->height(), window.infoBox()->height());
        EXPECT_EQ(launcher.settings().WidthMargin, 125);
        EXPECT_EQ(launcher.settings().HeightMargin, 45);
    }
}

// A saved size beyond any screen (edited by hand; 1e10 reads as the lowest 32-bit number)
// starts the window held to the screen, or at the minimum for a negative one, with no
// overflow on the way (the sanitizer build would stop at one).
TEST(MainWindow, ASavedSizeBeyondAnyScreenIsHeldToTheScreen) {
    const QSize desktop = QGuiApplication::primaryScreen()->availableGeometry().size();
    const struct {
        const char* width;
        const char* height;
        QSize outer;
    } cases[] = {
        {"2147483647", "2147483647", desktop},
        {"1e10", "1e10", {480, 272}},
        {"-2147483648", "-2147483648", {480, 272}},
        {"2147483647", "-2147483648", {desktop.width(), 272}},
        {"700", "99999999", {700, desktop.height()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        QByteArray file = settingsWithSize(600, 340);
        file.replace("Width=600", QByteArray("Width=") + c.width);
        file.replace("Height=340", QByteArray("Height=") + c.height);
        LauncherUnderTest launcher(file);
        MainWindow window(launcher.model);
        window.show();
        EXPECT_TRUE(waitFor([&] { return window.outerSize() == c.outer; }))
            << window.outerSize().width() << "x" << window.outerSize().height();
        EXPECT_EQ(edgeGaps(window), QSize(4, 3));
    }
}

// A size that the screen cannot hold is held to it only for showing: a save keeps the size
// asked for (the saved one, or one of the settings window), until the user gives the window
// another, which is then saved.
TEST(MainWindow, ASizeHeldToTheScreenOnlyForShowingIsNotSaved) {
    const QSize desktop = QGuiApplication::primaryScreen()->availableGeometry().size();
    const QSize big = desktop + QSize(300, 200);
    LauncherUnderTest launcher(settingsWithSize(big.width(), big.height()));
    MainWindow window(launcher.model);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.outerSize() == desktop; }));
    const auto saved = [&] {
        EXPECT_TRUE(window.saveAll());
        return LauncherTestFolders::readFile(launcher.folders.settingsPath()).toStdString();
    };
    EXPECT_EQ(saved(), settingsWithSize(big.width(), big.height()).toStdString());

    window.resizeOuter({2000, 300});  // as the settings window's save does
    ASSERT_TRUE(waitFor([&] { return window.outerSize() == QSize(desktop.width(), 300); }));
    EXPECT_EQ(saved(), settingsWithSize(2000, 300).toStdString());

    // The user's own size.
    window.resize(QSize(700, 400) - (window.outerSize() - window.size()));
    ASSERT_TRUE(waitFor([&] { return window.outerSize() == QSize(700, 400); }));
    EXPECT_EQ(saved(), settingsWithSize(700, 400).toStdString());
}

TEST(MainWindow, ResizingKeepsTheMarginsAndTheMinimum) {
    LauncherUnderTest launcher;
    MainWindow window(launcher.model);
    window.show();
    window.resize(900, 600);
    EXPECT_TRUE(waitFor([&] { return window.size() == QSize(900, 600); }));
    EXPECT_EQ(edgeGaps(window), QSize(4, 3));
    window.resize(100, 100);
    EXPECT_TRUE(waitFor([&] { return window.outerSize() == QSize(480, 272); }));
    EXPECT_EQ(edgeGaps(window), QSize(4, 3));
}

TEST(MainWindow, AnsweringNoToTheExitQuestionKeepsEverything) {
    LauncherUnderTest launcher;
    MainWindow window(launcher.model);
    window.show();
    const QByteArray before = LauncherTestFolders::readFile(launcher.folders.settingsPath());
    window.resize(700, 400);
    platform::SetNextMessageBoxAnswers({platform::kIdNo});

    EXPECT_FALSE(window.close());

    ASSERT_FALSE(platform::ShownMessageBoxes().empty());
    const platform::ShownMessageBox& box = platform::ShownMessageBoxes().back();
    EXPECT_EQ(box.text, "是否退出程序？");
    EXPECT_EQ(box.flags, 36);
    EXPECT_EQ(box.title, "提示：");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(LauncherTestFolders::readFile(launcher.folders.settingsPath()), before);
}

TEST(MainWindow, AnsweringYesSavesOnceAndCloses) {
    LauncherUnderTest launcher;
    MainWindow window(launcher.model);
    window.show();
    window.resize(QSize(700, 400) - (window.outerSize() - window.size()));
    ASSERT_TRUE(waitFor([&] { return window.outerSize() == QSize(700, 400); }));
    platform::SetNextMessageBoxAnswers({platform::kIdYes});

    window.close();

    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(launcher.state().SkipSave);
    EXPECT_EQ(LauncherTestFolders::readFile(launcher.folders.settingsPath()),
              settingsWithSize(700, 400));
    // The destroy handling that follows writes nothing a second time.
    QFile::remove(launcher.folders.settingsPath());
    window.destroyWindow();
    EXPECT_FALSE(QFile::exists(launcher.folders.settingsPath()));
}

TEST(MainWindow, DestroyingWithoutTheQuestionSaves) {
    LauncherUnderTest launcher(settingsWithSize(640, 360) + "Extra=kept until the save\r\n");
    MainWindow window(launcher.model);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.outerSize() == QSize(640, 360); }));

    const std::size_t boxesBefore = platform::ShownMessageBoxes().size();

    window.destroyWindow();

    EXPECT_EQ(platform::ShownMessageBoxes().size(), boxesBefore);
    EXPECT_EQ(LauncherTestFolders::readFile(launcher.folders.settingsPath()),
              settingsWithSize(640, 360));
}

// While the window is disabled (the load, an editor), a close request from the window
// manager asks nothing and changes nothing.
TEST(MainWindow, ACloseRequestWhileDisabledIsIgnored) {
    LauncherUnderTest launcher;
    MainWindow window(launcher.model);
    window.show();
    const QByteArray before = LauncherTestFolders::readFile(launcher.folders.settingsPath());
    const std::size_t boxesBefore = platform::ShownMessageBoxes().size();
    platform::SetNextMessageBoxAnswers({platform::kIdYes});  // were the question asked
    window.setEnabled(false);

    EXPECT_FALSE(window.close());
    platform::SetNextMessageBoxAnswers({});

    EXPECT_EQ(platform::ShownMessageBoxes().size(), boxesBefore);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(launcher.state().SkipSave);
    EXPECT_EQ(LauncherTestFolders::readFile(launcher.folders.settingsPath()), before);
}

// Only the first show asks for activation; showing the window again (the tray's toggle)
// leaves the active window as it is. Without a window manager nothing else activates a
// window, so a real X server shows any extra request.
TEST(MainWindowOnX11, OnlyTheFirstShowActivatesTheWindow) {
    if (!OnX11()) {
        ExpectPassesUnderX11();
        return;
    }
    LauncherUnderTest launcher;
    MainWindow window(launcher.model);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.isActiveWindow(); }));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitFor([&] { return other.isActiveWindow(); }));

    window.hide();
    window.show();

    EXPECT_FALSE(waitFor([&] { return window.isActiveWindow(); }, 500));
    EXPECT_TRUE(other.isActiveWindow());
}

// Until a window manager reports its frame, the outer size counts the nominal frame: the
// saved size comes back the same and the lists keep their few pixels to the edges.
TEST(MainWindowOnX11, WithoutAReportedFrameTheNominalFrameCounts) {
    if (!OnX11()) {
        ExpectPassesUnderX11();
        return;
    }
    LauncherUnderTest launcher(settingsWithSize(640, 360));
    MainWindow window(launcher.model);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.isActiveWindow(); }));
    EXPECT_EQ(window.size(), QSize(640, 360) - kNominalFrame);
    EXPECT_EQ(edgeGaps(window), QSize(4, 3));
    window.destroyWindow();
    EXPECT_EQ(LauncherTestFolders::readFile(launcher.folders.settingsPath()),
              settingsWithSize(640, 360));
}

}  // namespace
