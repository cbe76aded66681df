#include "launcher/app/program_commands.h"

#include "launcher/app/main_window.h"
#include "launcher/core/app_state.h"
#include "launcher/core/backup.h"
#include "launcher/core/settings.h"
#include "launcher/shell/about_box.h"
#include "launcher/shell/hotkey.h"
#include "launcher/shell/settings_window.h"
#include "launcher/shell/updater_launch.h"
#include "launcher/ui/roller_menu.h"
#include "launcher/ui/services.h"
#include "launcher/web/web_panel.h"
#include "platform/message_box.h"

#include <QMenu>
#include <QTextEdit>

namespace {

constexpr int kProgramGroup = 1;

enum ProgramEntry { kSettingsEntry, kDataEntry, kHelpEntry, kAboutEntry, kUpdateEntry };

struct EntryText {
    const char* caption;
    const char* tip;
};
constexpr EntryText kEntries[] = {{"程序设置", "能修改程序运行环境。"},
                                  {"数据管理", "能备份或恢复数据。"},
                                  {"帮助文档", "查看使用帮助档案。"},
                                  {"关于程序", "关于程序开发状态。"},
                                  {"检查更新", "验证是否有新版本。"}};

void openSettingsWindow(MainWindow& window) {
    SettingsWindowHost host;
    host.mainWindow = &window;
    host.rollerMenu = window.rollerMenu();
    host.settings = &settings();
    host.state = &appState();
    host.outerSize = [&window] { return window.outerSize(); };
    host.resizeOuter = [&window](QSize outer) { window.resizeOuter(outer); };
    host.replaceHotkey = [](std::int32_t modifiers, std::int32_t key) {
        UnregisterLauncherHotkey();
        RegisterLauncherHotkey(modifiers, key);
    };
    host.applyListSettings = [&window] { window.ApplySavedListSettings(); };
    SettingsWindow::Open(std::move(host));
}

// The help covers the place of the item views; the web panel stays above it.
void showHelp(MainWindow& window) {
    window.infoBox()->setPlainText(HelpText());
    window.infoBox()->show();
    window.infoBox()->raise();
    window.webPanel()->raise();
}

void runEntry(MainWindow& window, int entry) {
    switch (entry) {
        case kSettingsEntry:
            return openSettingsWindow(window);
        case kDataEntry:
            return ui::PopupMenu(window.dataMenu());
        case kHelpEntry:
            return showHelp(window);
        case kAboutEntry:
            return ShowAboutBox();
        case kUpdateEntry:
            return LaunchUpdater(appState(), [&window] { window.saveAll(); });
    }
}

}  // namespace

void BackupOrRestore(MainWindow& window, int mode) {
    if (mode != kBackupMode && mode != kRestoreMode)
        return;
    const std::string data = appState().ProgramFolder + "data/";
    const std::string backup = appState().ProgramFolder + "backup/";
    window.saveAll();
    if (mode == kBackupMode) {
        if (const platform::OsResult copied = BackUpDataFiles(data, backup); !copied)
            ui::MessageBox(
                platform::WithReason("备份未完成：有数据文件无法复制到“" + backup + "”。",
                                     copied.errorNumber()),
                platform::kMbIconError, "提示：");
        return;
    }
    const RestoreOutcome restored = RestoreDataFiles(backup, data);
    switch (restored.result) {
        case RestoreResult::Done:
            break;
        case RestoreResult::BackupUnfinished:
            ui::MessageBox(
                "无法恢复备份：“" + backup + "”中上次的备份没有完成，也无法收尾，数据没有改变。",
                platform::kMbIconError, "提示：");
            return;
        case RestoreResult::DataNotWritten:
            ui::MessageBox(
                platform::WithReason("无法恢复备份：“" + data + "”无法写入，数据没有改变。",
                                     restored.failure.errorNumber()),
                platform::kMbIconError, "提示：");
            return;
    }
    // Nothing of this run may be written over the restored files on its way out.
    appState().SkipSave = true;
    appState().RestartRequested = true;
    window.destroyWindow();
}

QMenu* MakeDataMenu(MainWindow& window) {
    auto* menu = new QMenu(&window);
    menu->setObjectName("数据管理菜单");
    QObject::connect(menu->addAction("&1.备份"), &QAction::triggered, &window,
                     [&window] { BackupOrRestore(window, kBackupMode); });
    QObject::connect(menu->addAction("&2.恢复"), &QAction::triggered, &window,
                     [&window] { BackupOrRestore(window, kRestoreMode); });
    menu->addAction("&3.取消");  // closes the menu, nothing else
    return menu;
}

void AddProgramEntries(MainWindow& window) {
    RollerMenu* menu = window.rollerMenu();
    const int group = menu->groupCount() - 1;
    for (const EntryText& entry : kEntries)
        menu->addEntry(group, entry.caption, entry.tip);
    QObject::connect(menu, &RollerMenu::entryClicked, &window, [&window](int group, int entry) {
        if (group == kProgramGroup)
            runEntry(window, entry);
    });
}
