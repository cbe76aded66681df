#pragma once
// The entries of the roller menu's program group and what they run: the settings window,
// the data-management menu (backup and restore), the help, the about box and the updater.

#include "launcher/shell/settings_window.h"

#include <QObject>
#include <QString>

#include <functional>

class QMenu;
class QTextEdit;
class WebPanel;

// What the data-management menu copies: the data files into "backup", or back from it.
enum class DataCopy { Backup, Restore };

// What the program commands act on beyond their menus, and what they ask of the window.
struct ProgramCommandHost {
    // The settings window's host; its roller menu gets the program entries, and its state
    // tells where the program's folders are.
    SettingsWindowHost settingsWindow;
    QTextEdit* infoBox = nullptr;  // where the help shows
    WebPanel* webPanel = nullptr;  // stays above the help
    // Saves the settings and the store as the window's exit does; a failure is reported.
    std::function<void()> saveAll;
    // Ends the launcher without the exit question.
    std::function<void()> endLauncher;
};

class ProgramCommands : public QObject {
    Q_OBJECT
public:
    // Adds the program group's entries to the roller menu (the group added last, group 1
    // once the category group stands in front of it) and runs their commands on a click;
    // makes the data-management menu.
    ProgramCommands(ProgramCommandHost host, QObject* parent);

    // The data-management menu "数据管理菜单": "&1.备份", "&2.恢复", "&3.取消".
    QMenu* dataMenu() const { return dataMenu_; }

    // Saves, then copies the data files into "backup" or back from it (which then ends the
    // launcher and starts it again on the restored files). A copy that fails is reported; a
    // failed restore changes nothing and stays.
    void BackupOrRestore(DataCopy copy);

private:
    void runEntry(int entry);
    void openSettingsWindow();
    void showHelp();

    ProgramCommandHost host_;
    QMenu* dataMenu_;
};

// The text of the info box.
QString HelpText();
