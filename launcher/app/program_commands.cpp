/*
 * Puts five program entries into the roller menu's last group and turns their clicks into
 * commands: the settings window, the data-management popup, the help text in the info box, the
 * about box and the updater. The data menu's backup and restore actions both reach
 * BackupOrRestore, which saves first and then copies the data files in one direction. A failed
 * copy is reported and the launcher keeps running. A successful restore sets SkipSave and
 * RestartRequested on the shared AppState and then ends the launcher, so it starts again on the
 * restored files.
 */
#include "launcher/app/program_commands.h"

#include "launcher/core/app_state.h"
#include "launcher/core/backup.h"
#include "launcher/core/data_folder.h"
#include "launcher/items/lists/list_events.h"
#include "launcher/shell/about_box.h"
#include "launcher/shell/hotkey.h"
#include "launcher/shell/settings_window.h"
#include "launcher/shell/updater_launch.h"
#include "launcher/ui/roller_menu.h"
#include "launcher/ui/services.h"
#include "launcher/web/web_panel.h"
#include "platform/hotkey.h"
#include "platform/message_box.h"

#include <QMenu>
#include <QTextEdit>

#include <utility>

namespace {

// runEntry reads the entry index from entryClicked as this enum, so the enum's order must match
// the order of kEntries below.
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

// The message of a restore that failed: what was not read or written, and why.
std::string restoreFailedText(const RestoreOutcome& restored, const std::string& backupFolder,
                              const std::string& dataFolder) {
    // The error number is read for every case, but only the two messages built with WithReason use
    // it; a backup that was left unfinished has no single failed file to report.
    const int reason = restored.failure.errorNumber();
    switch (restored.result) {
        case RestoreResult::BackupUnfinished:
            return "无法恢复备份：“" + backupFolder +
                   "”中上次的备份没有完成，也无法收尾，数据没有改变。";
        case RestoreResult::DataNotRead:
            return platform::WithReason(
                "无法恢复备份：数据文件“" + restored.failure.subject() +
                    "”无法读取，备份中也没有它，恢复会把它删除。数据没有改变。",
                reason);
        case RestoreResult::DataNotWritten:
            return platform::WithReason(
                "无法恢复备份：“" + dataFolder + "”无法写入，数据没有改变。", reason);
        case RestoreResult::Done:
            break;
    }
    // Done yields an empty text; the caller only asks for a text when the result is not Done.
    return {};
}

}  // namespace

QString HelpText() {
    return QStringLiteral(
        "描述：\r\n桌面凌乱已成往事，现在你只需要拖放需要使用的文件到本工具内就能生成类似与快捷方式"
        "的项目。"
        "当你需要操作某个文件的时候便能通过本工具快启动。\r\n此外你还能定义一些小工具，为启动项目添"
        "加简单的脚本。"
        "\r\n[支持WINDOWS任何文件，本程序只会在启动时读取数据库，从而确保效率。]\r\n\r\n\r\n\r\n"
        "入门：你首先需要新建一个分类（步骤：在分类菜单内单击鼠标右键，弹出菜单选择 新建分类，"
        "填上合适的名称点击确定即可），然后单击这个菜单，右面便会出现一个方框，"
        "现在可以把需要使用的文件拖放到程序内部便能生成启动项目了（多个文件拖放时不会弹出设置，"
        "工具会更具文件特征来默认设定，生成后你可以右击项目来进行修饰）。\r\n\r\n\r\n\r\n"
        "其他：\r\n软件为开发阶段，如果你发现BUG或有建议请发送Email到 olvadi-support@example.com "
        "。\r\n"
        "感谢你使用本软件！！");
}

ProgramCommands::ProgramCommands(ProgramCommandHost host, QObject* parent)
    : QObject(parent), host_(std::move(host)), dataMenu_(new QMenu(host_.mainWindow)) {
    RollerMenu* menu = host_.rollerMenu;
    // The entries go into the group that was added last, and the click handler accepts only
    // kProgramGroup, so this index and that constant must name the same group.
    const int group = menu->groupCount() - 1;
    for (const EntryText& entry : kEntries)
        menu->addEntry(group, entry.caption, entry.tip);
    // Clicks in any other group are ignored, and those groups are handled elsewhere.
    connect(menu, &RollerMenu::entryClicked, this, [this](int group, int entry) {
        if (group == kProgramGroup)
            runEntry(entry);
    });
    dataMenu_->setObjectName("数据管理菜单");
    connect(dataMenu_->addAction("&1.备份"), &QAction::triggered, this,
            [this] { BackupOrRestore(DataCopy::Backup); });
    connect(dataMenu_->addAction("&2.恢复"), &QAction::triggered, this,
            [this] { BackupOrRestore(DataCopy::Restore); });
    // The action has no connection, so choosing it only dismisses the popup.
    dataMenu_->addAction("&3.取消");  // closes the menu, nothing else
}

void ProgramCommands::runEntry(int entry) {
    switch (entry) {
        case kSettingsEntry:
            return openSettingsWindow();
        case kDataEntry:
            return ui::PopupMenu(dataMenu_);
        case kHelpEntry:
            return showHelp();
        case kAboutEntry:
            return ShowAboutBox();
        case kUpdateEntry:
            // The updater receives saveAll, so it can save before it takes over.
            return LaunchUpdater(*host_.state, host_.saveAll);
    }
}

void ProgramCommands::openSettingsWindow() {
    SettingsWindowHost window;
    window.mainWindow = host_.mainWindow;
    window.rollerMenu = host_.rollerMenu;
    window.settings = host_.settings;
    window.state = host_.state;
    window.outerSize = host_.outerSize;
    window.resizeOuter = host_.resizeOuter;
    // The lambda captures the state pointer rather than this, and it unregisters the current
    // hotkey before registering the new combination.
    window.replaceHotkey = [state = host_.state](std::int32_t modifiers, std::int32_t key) {
        UnregisterLauncherHotkey(*state);
        RegisterLauncherHotkey(*state, modifiers, key);
    };
    // Hotkey support is asked of the platform singleton each time the window calls this, not once
    // when the window opens.
    window.hotkeySupport = [] { return platform::GlobalHotkeys::instance().support(); };
    window.applyListSettings = host_.applyListSettings;
    SettingsWindow::Open(std::move(window));
}

// The help covers the place of the item views; the web panel stays above it.
void ProgramCommands::showHelp() {
    host_.infoBox->setPlainText(HelpText());
    host_.infoBox->show();
    // The info box is raised first and the web panel after it, so the panel ends up on top while
    // the help covers the item views.
    host_.infoBox->raise();
    host_.webPanel->raise();
}

void ProgramCommands::BackupOrRestore(DataCopy copy) {
    AppState& state = *host_.state;
    // The folders are copied into locals before the save and the copy take place.
    const std::string data = state.DataFolder;
    const std::string backup = state.BackupFolder;
    (void)host_.saveAll();  // a failure has been told; the copy goes on as the user asked
    if (copy == DataCopy::Backup) {
        // A backup never restarts the launcher; it is silent on success, and only the first
        // failure's error number appears in the message.
        if (const platform::OsResult copied = BackUpDataFiles(data, backup); !copied)
            ui::MessageBox(
                platform::WithReason("备份未完成：有数据文件无法复制到“" + backup + "”。",
                                     copied.errorNumber()),
                platform::kMbIconError, "错误：");
        return;
    }
    const RestoreOutcome restored = RestoreDataFiles(backup, data);
    // On any failed restore the message names the cause and the launcher keeps running on its
    // current data.
    if (restored.result != RestoreResult::Done) {
        ui::MessageBox(restoreFailedText(restored, backup, data), platform::kMbIconError, "错误：");
        return;
    }
    // Read-only files that kept their old contents do not stop the restart; they are only listed
    // for the user.
    if (!restored.keptFiles.empty())
        ui::MessageBox(
            FileListText("以下数据文件是只读的，恢复时保持原样，没有换成备份中的文件：\n",
                         restored.keptFiles, ""),
            platform::kMbIconInformation, "提示：");
    // Nothing of this run may be written over the restored files on its way out.
    state.SkipSave = true;
    state.RestartRequested = true;
    host_.endLauncher();
}
