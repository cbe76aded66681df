#pragma once
// The entries of the roller menu's program group and what they run: the settings window,
// the data-management menu (backup and restore), the help, the about box and the updater.

#include <QObject>
#include <QSize>
#include <QString>

#include <functional>

class QMenu;
class QTextEdit;
class QWidget;
class RollerMenu;
class WebPanel;
struct AppState;
struct Settings;

// What the data-management menu copies: the data files into "backup", or back from it.
enum class DataCopy { Backup, Restore };

// What the program commands act on beyond their menus, and what they ask of the window.
struct ProgramCommandHost {
    QWidget* mainWindow = nullptr;     // disabled while the settings window is open
    RollerMenu* rollerMenu = nullptr;  // gets the program entries
    QTextEdit* infoBox = nullptr;      // where the help shows
    WebPanel* webPanel = nullptr;      // stays above the help
    Settings* settings = nullptr;
    AppState* state = nullptr;  // where the folders are; the hotkey's id; the restart
    // The main window's outer size, and a resize to an outer size (its position stays).
    std::function<QSize()> outerSize;
    std::function<void(QSize)> resizeOuter;
    // Shows the saved fonts and colours in the lists and reopens the roller menu's groups.
    std::function<void()> applyListSettings;
    // Saves the settings and the store as the window's exit does; a failure is reported,
    // and the result is false.
    std::function<bool()> saveAll;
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
