// The settings window on a loaded main window: its controls, the filling from the settings
// and the autostart entry, the size check, and a save that applies every change at once.

#include "launcher/shell/settings_window.h"
#include "items_test_window.h"
#include "launcher/shell/hotkey.h"
#include "launcher/ui/colour_picker.h"
#include "launcher/ui/font_choice.h"
#include "launcher/ui/roller_menu.h"
#include "platform/hotkey.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "support/test_session_bus.h"
#include "support/x_key_grab.h"
#include "support/x_server.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A LoadedLauncher with one category holding one item, plus a temporary config folder for the
// autostart entry. config is built before the body points XDG_CONFIG_HOME at it, and the
// destructor unsets the variable so that later tests do not use a folder that is gone.
struct SettingsLauncher : LoadedLauncher {
    QTemporaryDir config;

    SettingsLauncher() : LoadedLauncher({{"办公", {{"甲", "/", "", "", "", -1}}}}) {
        // The autostart entry goes to a folder of the test, never the user's own.
        ::setenv("XDG_CONFIG_HOME", config.path().toUtf8().constData(), 1);
    }
    ~SettingsLauncher() { ::unsetenv("XDG_CONFIG_HOME"); }

    // Opens the roller menu's group 1 and reports a click of its first entry, which opens the
    // settings window; returns that window, or nullptr if none opened.
    SettingsWindow* open() {
        window->rollerMenu()->openGroup(1);
        emit window->rollerMenu()->entryClicked(1, 0);
        return openWindowOf<SettingsWindow>();
    }
    template <typename Control>
    Control* control(const char* name) const {
        // Looks up the open settings window on every call, so the helpers reach the window opened
        // last, and gives nullptr when no window is open.
        SettingsWindow* settingsWindow = openWindowOf<SettingsWindow>();
        return settingsWindow ? settingsWindow->findChild<Control*>(name) : nullptr;
    }
    // click and tick dereference the control, so they need an open window with a control of that
    // name.
    void click(const char* button) { control<QPushButton>(button)->click(); }
    void tick(const char* box, bool on) { control<QCheckBox>(box)->setChecked(on); }
    void chooseKey(const QString& entry) {
        auto* keys = control<QComboBox>("组合框_热键单选");
        // findText gives -1 for an entry that is not listed, which leaves no entry chosen.
        keys->setCurrentIndex(keys->findText(entry));
    }
    void typeSize(const QString& width, const QString& height) {
        control<QLineEdit>("编辑框_宽度")->setText(width);
        control<QLineEdit>("编辑框_高度")->setText(height);
    }
};

// The desktop that the launcher asks for hotkeys, set before the launcher starts: this
// process's session bus with the stand-in portal in a mode ("refusing", ...), or no bus.
void useHotkeyDesktop(TestSessionBus& bus, const QString& portalMode) {
    // A failing ASSERT here leaves only this helper; the bus address is set only after the portal
    // has started.
    ASSERT_TRUE(bus.startPortal(portalMode));
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8().constData(), 1);
}

TEST(SettingsWindow, IsBuiltAsDesignedAndDisablesTheMainWindow) {
    TestSessionBus bus;  // a desktop that gives hotkeys: nothing to note under the key
    // An empty mode gives a portal that grants hotkeys, so the window keeps the fixed size and the
    // places listed below.
    useHotkeyDesktop(bus, "");
    SettingsLauncher launcher;
    SettingsWindow* settingsWindow = launcher.open();
    ASSERT_NE(settingsWindow, nullptr);
    EXPECT_EQ(settingsWindow->windowTitle(), "Olvadi - 程序设置");
    // 265 by 275 is the layout without a hotkey note.
    EXPECT_EQ(settingsWindow->size(), QSize(265, 275));
    EXPECT_LT(settingsWindow->windowOpacity(), 1.0);  // translucent whatever the settings say
    // Each control's name with its geometry in its parent's coordinates, so controls inside a
    // group box are placed relative to that box.
    const std::pair<const char*, QRect> controls[] = {
        {"分组框_系统设置", {2, 0, 260, 76}},
        {"选择框_Ctrl", {76, 16, 48, 24}},
        {"选择框_Alt", {122, 16, 48, 24}},
        {"选择框_Shift", {161, 16, 56, 24}},
        {"组合框_热键单选", {209, 18, 40, 20}},
        {"选择框_随系统启动", {32, 42, 98, 24}},
        {"选择框_窗口透明", {129, 42, 98, 24}},
        {"分组框_分类风格", {2, 78, 260, 74}},
        {"颜色选择器_分类背景颜色", {80, 18, 50, 20}},
        {"按钮_选择分类字体", {139, 16, 108, 22}},
        {"标签_分类预览", {72, 43, 116, 22}},
        {"分组框_项目风格", {2, 152, 260, 48}},
        {"标签_项目预览", {16, 15, 116, 22}},
        {"按钮_选择项目字体", {139, 15, 108, 22}},
        {"分组框_窗口大小", {2, 200, 260, 45}},
        {"编辑框_宽度", {48, 16, 55, 20}},
        {"编辑框_高度", {156, 16, 55, 20}},
        {"按钮_默认大小", {221, 13, 32, 25}},
        {"按钮_保存设置", {54, 246, 65, 25}},
        {"按钮_取消保存", {145, 246, 65, 25}},
    };
    for (const auto& [name, place] : controls) {
        const QWidget* found = settingsWindow->findChild<QWidget*>(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->geometry(), place) << name;
    }
    // While the settings window is open, the main window is disabled and only the settings window
    // takes input.
    EXPECT_FALSE(launcher.window->isEnabled());
    EXPECT_TRUE(settingsWindow->isEnabled());
}

// The note under the hotkey's group: its reason, then the command to bind in the desktop's
// own settings. The groups below and the buttons move down by its height, so nothing is
// covered, and a save keeps the stored key as it is.
void expectHotkeyNote(SettingsLauncher& launcher, platform::HotkeySupport support,
                      const char* reason) {
    // The desktop's answer comes after start-up, so the test waits for the expected support before
    // opening the window.
    ASSERT_TRUE(waitFor([&] { return platform::GlobalHotkeys::instance().support() == support; }));
    // A stored Ctrl+Alt+K that the save at the end must leave as it is.
    launcher.settings().Key = 'K';
    launcher.settings().Ctrl = launcher.settings().Alt = true;
    SettingsWindow* settingsWindow = launcher.open();
    ASSERT_NE(settingsWindow, nullptr);
    auto* note = launcher.control<QLabel>("标签_热键提示");
    ASSERT_NE(note, nullptr);
    // The command to bind is the running program's folder and name followed by --toggle.
    const QString command =
        QString::fromStdString(launcher.state().ProgramFolder + launcher.state().ExeName) +
        " --toggle";
    EXPECT_TRUE(note->text().startsWith(QString::fromUtf8(reason))) << note->text().toStdString();
    EXPECT_TRUE(note->text().endsWith(command)) << note->text().toStdString();
    const QRect system = launcher.control<QWidget>("分组框_系统设置")->geometry();
    const QRect category = launcher.control<QWidget>("分组框_分类风格")->geometry();
    const QRect save = launcher.control<QWidget>("按钮_保存设置")->geometry();
    EXPECT_GT(note->y(), system.bottom());
    EXPECT_GT(category.y(), note->geometry().bottom());
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    // The save button and the window height move by the category group's shift: with a note h
    // high, the group sits at 78+h, the button at 246+h, and the window is 275+h tall.
    EXPECT_EQ(save.y() - 246, category.y() - 78);
    EXPECT_EQ(settingsWindow->height() - 275, category.y() - 78);

    launcher.click("按钮_保存设置");
    ASSERT_TRUE(windowGone<SettingsWindow>());
    EXPECT_EQ(launcher.settings().Key, 'K');
    EXPECT_TRUE(launcher.settings().Ctrl && launcher.settings().Alt);
}

TEST(SettingsWindow, WithoutASessionBusTheNoteSaysTheDesktopGivesNoHotkey) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    SettingsLauncher launcher;
    expectHotkeyNote(launcher, platform::HotkeySupport::Unavailable, kNoDesktopHotkeyText);
}

TEST(SettingsWindow, APortalWithoutGlobalShortcutsGetsTheSameNote) {
    TestSessionBus bus;
    useHotkeyDesktop(bus, "without-shortcuts");
    SettingsLauncher launcher;
    expectHotkeyNote(launcher, platform::HotkeySupport::Unavailable, kNoDesktopHotkeyText);
}

TEST(SettingsWindow, AKeyTheUserRefusedIsNoted) {
    TestSessionBus bus;
    useHotkeyDesktop(bus, "refusing");
    SettingsLauncher launcher;
    // The refusing portal turns this registration down, which leaves the support Refused.
    RegisterLauncherHotkey(launcher.state(), HotkeyModifiers(true, false, true),
                           'K');  // at start-up
    expectHotkeyNote(launcher, platform::HotkeySupport::Refused, kRefusedHotkeyText);
}

TEST(SettingsWindow, ShowsTheStoredKeyOrOffAndTheWindowsRealSize) {
    // Only the letters A to Z show as themselves; a lowercase letter, 0, a negative value and 300
    // all show 关.
    const std::pair<std::int32_t, QString> keys[] = {{'A', "A"}, {'Z', "Z"},  {'q', "关"},
                                                     {0, "关"},  {-71, "关"}, {300, "关"}};
    for (const auto& [key, shown] : keys) {
        SettingsLauncher launcher;
        launcher.settings().Key = key;
        // The size fields show the window's present outer size, 703 by 411, not a size taken from
        // the settings.
        launcher.window->resizeOuter({703, 411});
        launcher.open();
        auto* keyBox = launcher.control<QComboBox>("组合框_热键单选");
        ASSERT_NE(keyBox, nullptr);
        // The list holds 27 entries whatever key is stored.
        EXPECT_EQ(keyBox->count(), 27);
        EXPECT_EQ(keyBox->currentText(), shown) << key;
        EXPECT_EQ(launcher.control<QLineEdit>("编辑框_宽度")->text(), "703");
        EXPECT_EQ(launcher.control<QLineEdit>("编辑框_高度")->text(), "411");
    }
}

TEST(SettingsWindow, EveryWayOfEndingItEnablesTheMainWindowAndClearsTheEntry) {
    // Cancel, the window's own close, Escape, and save.
    const std::function<void(SettingsLauncher&)> endings[] = {
        [](SettingsLauncher& launcher) { launcher.click("按钮_取消保存"); },
        [](SettingsLauncher&) { openWindowOf<SettingsWindow>()->close(); },
        [](SettingsLauncher&) { keyClick(openWindowOf<SettingsWindow>(), Qt::Key_Escape); },
        [](SettingsLauncher& launcher) { launcher.click("按钮_保存设置"); },
    };
    for (const auto& end : endings) {
        SettingsLauncher launcher;
        launcher.open();
        end(launcher);
        ASSERT_TRUE(windowGone<SettingsWindow>());
        EXPECT_TRUE(launcher.window->isEnabled());
        // -1 means no roller menu entry stays selected.
        EXPECT_EQ(launcher.window->rollerMenu()->selectedEntry(), -1);
    }
}

TEST(SettingsWindow, TheSizeCheckKeepsTheWindowOpenAndChangesNothing) {
    const std::pair<QString, QString> tooSmall[] = {
        {"479", "340"}, {"600", "271"}, {"abc", "340"}, {"1e10", "340"}, {"", ""}};
    for (const auto& [width, height] : tooSmall) {
        SettingsLauncher launcher;
        const QSize before = launcher.window->outerSize();
        launcher.open();
        // A change that must not be saved, since a failed size check stops the whole save.
        launcher.tick("选择框_窗口透明", true);
        launcher.typeSize(width, height);
        // Queues an OK for the message box so the test does not wait on it.
        platform::SetNextMessageBoxAnswers({platform::kIdOk});
        const std::size_t shown = platform::ShownMessageBoxes().size();
        launcher.click("按钮_保存设置");
        // Exactly one box is shown for each failed save.
        ASSERT_EQ(platform::ShownMessageBoxes().size(), shown + 1);
        const platform::ShownMessageBox& box = platform::ShownMessageBoxes().back();
        EXPECT_EQ(box.text, "宽度不能小于480，高度不能小于272！");
        EXPECT_EQ(box.title, "提示：");
        EXPECT_EQ(box.flags, platform::kMbOk);
        ASSERT_NE(openWindowOf<SettingsWindow>(), nullptr);
        EXPECT_EQ(launcher.control<QLineEdit>("编辑框_宽度")->text(), width);
        EXPECT_EQ(launcher.window->outerSize(), before);
        EXPECT_FALSE(launcher.settings().Diaphaneity);
    }
}

TEST(SettingsWindow, SizesAreCutTowardsZeroAndTheDefaultAppliesOnlyOnSave) {
    SettingsLauncher launcher;
    launcher.window->resizeOuter({700, 400});
    launcher.open();
    // The default button only fills in the fields; cancelling keeps 700 by 400.
    launcher.click("按钮_默认大小");
    launcher.click("按钮_取消保存");
    ASSERT_TRUE(windowGone<SettingsWindow>());
    EXPECT_EQ(launcher.window->outerSize(), QSize(700, 400));

    launcher.open();
    launcher.click("按钮_默认大小");
    EXPECT_EQ(launcher.control<QLineEdit>("编辑框_宽度")->text(), "600");
    EXPECT_EQ(launcher.control<QLineEdit>("编辑框_高度")->text(), "340");
    launcher.click("按钮_保存设置");
    ASSERT_TRUE(windowGone<SettingsWindow>());
    EXPECT_EQ(launcher.window->outerSize(), QSize(600, 340));

    launcher.open();
    // 480.9 and " 272.99" are cut to 480 and 272, exactly the minimums, so the save passes; the
    // leading space is accepted.
    launcher.typeSize("480.9", " 272.99");
    launcher.click("按钮_保存设置");
    ASSERT_TRUE(windowGone<SettingsWindow>());
    EXPECT_EQ(launcher.window->outerSize(), QSize(480, 272));
}

TEST(SettingsWindow, KeysAndModifiersAreStoredAsChosen) {
    struct Case {
        QString entry;
        bool ctrl, shift, alt;
        std::int32_t key;
    };
    // 关 is stored as -71 while Ctrl and Alt stay ticked, so the modifiers are saved whatever the
    // key.
    const Case cases[] = {{"关", true, false, true, -71},
                          {"Q", false, false, false, 'Q'},
                          {"F", false, true, false, 'F'}};
    for (const Case& chosen : cases) {
        SettingsLauncher launcher;
        launcher.open();
        launcher.chooseKey(chosen.entry);
        launcher.tick("选择框_Ctrl", chosen.ctrl);
        launcher.tick("选择框_Shift", chosen.shift);
        launcher.tick("选择框_Alt", chosen.alt);
        launcher.click("按钮_保存设置");
        ASSERT_TRUE(windowGone<SettingsWindow>());
        EXPECT_EQ(launcher.settings().Key, chosen.key);
        EXPECT_EQ(launcher.settings().Ctrl, chosen.ctrl);
        EXPECT_EQ(launcher.settings().Shift, chosen.shift);
        EXPECT_EQ(launcher.settings().Alt, chosen.alt);
        // Reopening must show the stored choice; cancel then ends the round without another save.
        launcher.open();
        EXPECT_EQ(launcher.control<QComboBox>("组合框_热键单选")->currentText(), chosen.entry);
        launcher.click("按钮_取消保存");
        ASSERT_TRUE(windowGone<SettingsWindow>());
    }
}

TEST(SettingsWindow, StartWithTheSystemIsTheAutostartEntryOfTheRunningProgram) {
    SettingsLauncher launcher;
    launcher.open();
    EXPECT_FALSE(launcher.control<QCheckBox>("选择框_随系统启动")->isChecked());
    launcher.click("按钮_保存设置");  // unticked with no entry: harmless
    ASSERT_TRUE(windowGone<SettingsWindow>());
    EXPECT_FALSE(platform::RegistryValueExists(AutostartPath));

    launcher.open();
    launcher.tick("选择框_随系统启动", true);
    launcher.click("按钮_保存设置");
    ASSERT_TRUE(windowGone<SettingsWindow>());
    // The entry lands under autostart in the test's config folder and names the running program.
    const QString entry = launcher.config.path() + "/autostart/OlvadiII.desktop";
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(QByteArray::fromStdString(launcher.state().ExeName)));
    launcher.open();
    EXPECT_TRUE(launcher.control<QCheckBox>("选择框_随系统启动")->isChecked());
    launcher.tick("选择框_随系统启动", false);
    launcher.click("按钮_保存设置");
    ASSERT_TRUE(windowGone<SettingsWindow>());
    // Unticking and saving removes the entry file.
    EXPECT_FALSE(QFile::exists(entry));
}

TEST(SettingsWindow, TranslucencyChangesAtOnce) {
    SettingsLauncher launcher;
    for (const bool on : {true, false}) {
        launcher.open();
        launcher.tick("选择框_窗口透明", on);
        launcher.click("按钮_保存设置");
        ASSERT_TRUE(windowGone<SettingsWindow>());
        EXPECT_EQ(launcher.settings().Diaphaneity, on);
        // 200/255, about 0.78, when on; fully opaque when off.
        EXPECT_NEAR(launcher.window->windowOpacity(), on ? 200 / 255.0 : 1.0, 0.01);
    }
}

TEST(SettingsWindow, FontsAndColoursShowInThePreviewsAndEveryListOnSave) {
    SettingsLauncher launcher;
    // A set background with the open category's row highlighted gives the list cell colours, which
    // the save must clear.
    launcher.settings().ClassBgColor = 0x00FF00;
    launcher.clickRow(0);  // the open category's row is highlighted
    ASSERT_NE(CellColoursOf(launcher.list), nullptr);
    ASSERT_FALSE(CellColoursOf(launcher.list)->Entries().empty());
    launcher.open();
    const ui::FontChoice categoryFont{"DejaVu Serif", true, QColor(200, 10, 20)};
    const ui::FontChoice itemFont{"DejaVu Sans Mono", false, QColor(0, 120, 0)};
    // Three queued answers for the next font dialogs, in order: the category font, a cancel, then
    // the item font.
    ui::SetNextFontChoices({categoryFont, std::nullopt, itemFont});
    launcher.click("按钮_选择分类字体");
    launcher.click("按钮_选择项目字体");  // cancelled: nothing changes
    auto* itemPreview = launcher.control<QLabel>("标签_项目预览");
    const QFont itemPreviewBefore = itemPreview->font();
    launcher.click("按钮_选择项目字体");
    launcher.control<ui::ColourPicker>("颜色选择器_分类背景颜色")->setColour(QColor(1, 2, 3));

    auto* categoryPreview = launcher.control<QLabel>("标签_分类预览");
    EXPECT_EQ(categoryPreview->font().family(), "DejaVu Serif");
    EXPECT_TRUE(categoryPreview->font().bold());
    // The preview keeps size 9 whatever the choice, since only name, bold and colour are kept.
    EXPECT_EQ(categoryPreview->font().pointSize(), 9);
    EXPECT_EQ(categoryPreview->palette().color(QPalette::WindowText), QColor(200, 10, 20));
    EXPECT_EQ(categoryPreview->palette().color(QPalette::Window), QColor(1, 2, 3));
    EXPECT_NE(itemPreview->font(), itemPreviewBefore);
    EXPECT_EQ(itemPreview->font().family(), "DejaVu Sans Mono");
    EXPECT_EQ(itemPreview->palette().color(QPalette::WindowText), QColor(0, 120, 0));

    launcher.click("按钮_保存设置");
    ASSERT_TRUE(windowGone<SettingsWindow>());
    EXPECT_EQ(launcher.settings().ClassFont, "DejaVu Serif");
    EXPECT_TRUE(launcher.settings().ClassFontBold);
    // Colours are kept with red in the low byte: red 200, green 10, blue 20 give 20<<16|10<<8|200
    // = 1313480, and 1, 2, 3 give 197121.
    EXPECT_EQ(launcher.settings().ClassFontColor, 20 << 16 | 10 << 8 | 200);
    EXPECT_EQ(launcher.settings().ClassBgColor, 3 << 16 | 2 << 8 | 1);
    EXPECT_EQ(launcher.settings().ItemFont, "DejaVu Sans Mono");
    EXPECT_EQ(launcher.list->font().family(), "DejaVu Serif");
    EXPECT_EQ(launcher.list->palette().color(QPalette::Text), QColor(200, 10, 20));
    EXPECT_EQ(launcher.view(1)->font().family(), "DejaVu Sans Mono");
    EXPECT_EQ(launcher.view(1)->palette().color(QPalette::Text), QColor(0, 120, 0));
    EXPECT_EQ(launcher.window->itemListTemplate()->font().family(), "DejaVu Sans Mono");
    EXPECT_EQ(CellColoursOf(launcher.list), nullptr);  // the list paints its own colours
    // The roller menu stays on group 1 after the save.
    EXPECT_EQ(launcher.window->rollerMenu()->currentGroup(), 1);
}

// The font dialog offers what the lists keep (name, bold, colour) and nothing else; the
// default "宋体" of another system shows as the installed Chinese font that stands in for it,
// and stays the stored name until the user picks another.
TEST(SettingsWindow, TheFontDialogOffersWhatIsKeptAndStandsInForAMissingFont) {
    SettingsLauncher launcher;
    ASSERT_EQ(launcher.settings().ClassFont, "宋体");
    // 宋体 must not be installed, so the dialog has to show a Chinese-capable font in its place.
    ASSERT_TRUE(QFontDatabase::families().filter("宋体").isEmpty());
    launcher.open();
    struct Seen {
        QStringList checkBoxes;
        int otherInputs = -1;  // size boxes, style lists, font dialogs of Qt's own
        QString family;
        bool chinese = false;
        QString note;
    } seen;
    const auto dialogParts = [&seen](QDialog* dialog) {
        for (const QCheckBox* box : dialog->findChildren<QCheckBox*>())
            seen.checkBoxes << box->text();
        // Spin boxes, combo boxes and Qt's own font dialogs are counted together; the dialog must
        // have none of them.
        seen.otherInputs = static_cast<int>(dialog->findChildren<QSpinBox*>().size() +
                                            dialog->findChildren<QComboBox*>().size() +
                                            dialog->findChildren<QFontDialog*>().size());
        const auto* families = dialog->findChild<QListWidget*>("字体名称");
        seen.family = families && families->currentItem() ? families->currentItem()->text() : "";
        seen.chinese =
            QFontDatabase::writingSystems(seen.family).contains(QFontDatabase::SimplifiedChinese);
        const auto* note = dialog->findChild<QLabel*>("提示");
        seen.note = note && note->isVisible() ? note->text() : "";
    };
    // The handler is set before the click, since the click blocks while the modal dialog runs.
    whenModalShows<QDialog>([&](QDialog* dialog) {
        dialogParts(dialog);
        if (auto* bold = dialog->findChild<QCheckBox*>("粗体"))
            bold->setChecked(true);
        dialog->accept();
    });
    launcher.click("按钮_选择分类字体");
    EXPECT_EQ(seen.checkBoxes, QStringList({"粗体(&B)"}));
    EXPECT_EQ(seen.otherInputs, 0);
    EXPECT_TRUE(seen.chinese) << seen.family.toStdString();
    // The note must name both the missing font and the font shown for it.
    EXPECT_TRUE(seen.note.contains("宋体")) << seen.note.toStdString();
    EXPECT_TRUE(seen.note.contains(seen.family)) << seen.note.toStdString();
    EXPECT_TRUE(launcher.control<QLabel>("标签_分类预览")->font().bold());

    // A family picked in the list is the user's choice; a cancel changes nothing.
    whenModalShows<QDialog>([&](QDialog* dialog) {
        if (auto* families = dialog->findChild<QListWidget*>("字体名称"))
            families->setCurrentItem(
                families->findItems("DejaVu Serif", Qt::MatchExactly).value(0));
        dialog->accept();
    });
    // Accepting with DejaVu Serif picked sets the item font to it.
    launcher.click("按钮_选择项目字体");
    whenModalShows<QDialog>([&](QDialog* dialog) {
        dialogParts(dialog);
        dialog->reject();
    });
    // The next opening shows that choice with no note, and a reject keeps it.
    launcher.click("按钮_选择项目字体");
    EXPECT_EQ(seen.family, "DejaVu Serif");
    EXPECT_EQ(seen.note, "");
    launcher.click("按钮_保存设置");
    ASSERT_TRUE(windowGone<SettingsWindow>());
    // Accepting the shown replacement without picking another keeps the stored name 宋体 while the
    // bold tick is taken.
    EXPECT_EQ(launcher.settings().ClassFont, "宋体");
    EXPECT_TRUE(launcher.settings().ClassFontBold);
    EXPECT_EQ(launcher.settings().ItemFont, "DejaVu Serif");
}

// A save replaces the hotkey that runs: the old keys are given up, the new ones toggle the
// main window; saving "关" gives the hotkey up and keeps its id, which nothing matches.
TEST(SettingsWindowOnX11, SavingReplacesTheRunningHotkey) {
    if (!OnX11()) {
        ExpectPassesUnderX11();
        return;
    }
    SettingsLauncher launcher;
    RegisterLauncherHotkey(launcher.state(), HotkeyModifiers(true, false, true),
                           'K');  // as at start-up
    // The registration at start-up gets the id 33001.
    ASSERT_EQ(launcher.state().HotkeyId, 33001);
    const auto save = [&](const QString& key, bool ctrl, bool shift) {
        launcher.open();
        launcher.chooseKey(key);
        launcher.tick("选择框_Ctrl", ctrl);
        launcher.tick("选择框_Shift", shift);
        launcher.tick("选择框_Alt", false);
        launcher.click("按钮_保存设置");
        ASSERT_TRUE(windowGone<SettingsWindow>());
    };
    MainWindow& window = *launcher.window;

    save("F", true, true);
    // A save with new keys registers again under the next id, 33002.
    EXPECT_EQ(launcher.state().HotkeyId, 33002);
    EXPECT_TRUE(OtherClientGrab('k').held()) << "the old keys are free for other programs";
    // The first press hides the visible main window and the second shows it again.
    PressKeys("ctrl+shift+f");
    EXPECT_TRUE(waitFor([&] { return !window.isVisible(); }));
    PressKeys("ctrl+shift+f");
    EXPECT_TRUE(waitFor([&] { return window.isVisible(); }));

    save("关", true, true);
    // Saving 关 gives up the keys but leaves the id at 33002.
    EXPECT_EQ(launcher.state().HotkeyId, 33002);
    PressKeys("ctrl+shift+f");
    // After 500 ms the window must still be visible, since no hotkey answers any more.
    EXPECT_FALSE(waitFor([&] { return !window.isVisible(); }, 500));
}

}  // namespace
