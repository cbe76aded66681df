#pragma once
// The launcher's main window: the roller menu on the left with the category list and the
// program commands, the info box or the open category's item view on the right, the web
// panel, the tray icon. It makes the controls and hands them to the rooms that act on
// them; this file holds its life: creation, first activation, size changes, the close
// question and the destroy handling.

#include "launcher/app/main_controls.h"
#include "launcher/app/store_session.h"
#include "launcher/app/window_frame.h"

#include <QSize>
#include <QWidget>

#include <string>

class CategoryPanel;
class ProgramCommands;
struct LauncherModel;
class QMenu;
class SearchPanel;
class TrayIcon;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Creates the window on the model, which it hands to the rooms, and runs its created
    // handler, which may end the process (a second instance, a settings file that is not the
    // launcher's own). A restarted launcher waits a moment for the single-instance lock of
    // the launcher that restarted it, which may still be ending.
    explicit MainWindow(LauncherModel& model, bool restarted = false);
    ~MainWindow() override;

    RollerMenu* rollerMenu() const { return controls_.rollerMenu; }
    QTreeWidget* categoryList() const { return controls_.categoryList; }
    QTreeWidget* itemListTemplate() const { return controls_.itemListTemplate; }
    QTextEdit* infoBox() const { return controls_.infoBox; }
    WebPanel* webPanel() const { return controls_.webPanel; }
    CategoryPanel& panel() const { return *panel_; }
    ProgramCommands& programCommands() const { return *commands_; }
    TrayIcon* trayIcon() const { return trayIcon_; }
    QMenu* dataMenu() const;
    SearchPanel* searchPanel() const;
    bool storeLoaded() const { return session_.loaded(); }

    // Shows the window with text typed into the search (after the load when it has not
    // happened yet). Nothing while an editor is open.
    void SearchFor(const std::string& text);

    // The window's size with its frame (window_frame.h), and a resize to such a size.
    QSize outerSize() const { return frame_.outerSize(); }
    void resizeOuter(QSize outer) { frame_.resizeOuter(outer); }

    // Saves the settings, with this window's size (window_frame.h: sizeToSave), and the
    // store once it was loaded (unless its files are kept). A save that fails is reported
    // with a message; false then.
    bool saveAll() const { return session_.Save(frame_.sizeToSave()); }

    // Ends the launcher without the exit question: the will-be-destroyed handler runs
    // (restart or save), then the program ends. Used by the tray's exit entry and when the
    // system asks the launcher to end.
    void destroyWindow();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void makeRooms();
    void onCreated();
    void applyStartupLayout();
    void layOut();
    void onFirstActivated();
    bool restartAfterRestore();

    LauncherModel& model_;
    WindowFrame frame_;
    MainControls controls_;
    CategoryPanel* panel_ = nullptr;
    ProgramCommands* commands_ = nullptr;
    TrayIcon* trayIcon_ = nullptr;
    StoreSession session_;
    std::string pendingSearch_;
    bool restarted_ = false;
    bool shownOnce_ = false;
    bool activatedOnce_ = false;
    bool destroyed_ = false;
};

// The window's caption and the tray icon's tip.
inline constexpr const char* kMainWindowCaption = "[Olvadi II] (1.0.0.3)";
