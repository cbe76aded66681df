#pragma once
// The launcher's main window: the roller menu on the left with the category list and the
// program commands, the info box or the open category's item view on the right, the web
// panel, the tray icon. It makes the controls and hands them to the rooms that act on
// them; this file holds its life: creation, first activation, size changes, the close
// question and the destroy handling.

#include <QSize>
#include <QWidget>

#include <string>

class CategoryPanel;
class QLabel;
class QMenu;
class QTextEdit;
class QTimer;
class QTreeWidget;
class RollerMenu;
class SearchPanel;
class TrayIcon;
class WebPanel;

namespace ui {
class DropTarget;
}

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Creates the window and runs its created handler, which may end the process (a second
    // instance, a settings file that is not the launcher's own).
    // A restarted launcher waits a moment for the single-instance lock of the launcher that
    // restarted it, which may still be ending.
    explicit MainWindow(bool restarted = false);
    ~MainWindow() override;

    RollerMenu* rollerMenu() const { return rollerMenu_; }
    QTreeWidget* categoryList() const { return categoryList_; }
    QTreeWidget* itemListTemplate() const { return itemListTemplate_; }
    QTextEdit* infoBox() const { return infoBox_; }
    WebPanel* webPanel() const { return webPanel_; }
    CategoryPanel& panel() const { return *panel_; }
    TrayIcon* trayIcon() const { return trayIcon_; }
    QMenu* dataMenu() const { return dataMenu_; }
    SearchPanel* searchPanel() const { return searchPanel_; }

    // Shows the window with text typed into the search (after the load when it has not
    // happened yet). Nothing while an editor is open.
    void SearchFor(const std::string& text);

    // Whether this window has read the store; until then a save writes no store file.
    bool storeLoaded() const { return storeLoaded_; }
    void markStoreLoaded() { storeLoaded_ = true; }
    // From now on no save of this run writes a store file: some could not be read, or a
    // save that an earlier run left could not be finished. The settings are still saved.
    void keepStoreFiles() { storeFilesKept_ = true; }
    bool storeFilesKept() const { return storeFilesKept_; }

    // The window's size with its frame: the size the settings file keeps. The frame is the
    // one the window manager reports, or a nominal one until it does.
    QSize outerSize() const { return size() + frame_; }

    // Applies the list fonts and colours of the settings to the category list and the
    // item-list template.
    void ApplyListFonts();

    // Resizes the window to an outer size, held within the screen; its position stays.
    void resizeOuter(QSize outer);

    // Shows saved list settings everywhere: the item views' font and colour, no category
    // row highlighted, the roller menu's groups opened again, then the list fonts.
    void ApplySavedListSettings();

    // Saves the settings, with this window's size, and the store once it was loaded (unless
    // its files are kept). A save that fails is reported with a message.
    void saveAll() const;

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
    void createControls();
    void onCreated();
    // A request of another launcher process: the reason of a refusal, or empty when done.
    std::string answerRequest(const std::string& request);
    void recoverDataFolder();
    void applyStartupLayout();
    void layOut();
    void followReportedFrame();
    void onFirstActivated();
    void willBeDestroyed();

    RollerMenu* rollerMenu_ = nullptr;
    QTreeWidget* itemListTemplate_ = nullptr;
    QTextEdit* infoBox_ = nullptr;
    QTreeWidget* categoryList_ = nullptr;
    ui::DropTarget* dropTarget_ = nullptr;
    QTimer* panelTimer_ = nullptr;
    QLabel* hotkeyLabel_ = nullptr;
    WebPanel* webPanel_ = nullptr;
    CategoryPanel* panel_ = nullptr;
    TrayIcon* trayIcon_ = nullptr;
    QMenu* dataMenu_ = nullptr;
    SearchPanel* searchPanel_ = nullptr;
    std::string pendingSearch_;
    QSize frame_;
    bool restarted_ = false;
    bool shownOnce_ = false;
    bool activatedOnce_ = false;
    bool storeLoaded_ = false;
    bool storeFilesKept_ = false;
    bool destroyed_ = false;
};

// The name that keeps one launcher per user: of its lock and of its request socket.
inline constexpr const char* kWindowClassName = "Pondrel_Zentra";

// The request that shows or hides the running launcher's window.
inline constexpr const char* kToggleRequest = "toggle";
// The request of "launcher --search TEXT": this text, then the text to search for.
inline constexpr const char* kSearchRequest = "search ";

// The window's caption and the tray icon's tip.
inline constexpr const char* kMainWindowCaption = "[Olvadi II] (1.0.0.3)";

// The frame assumed around the main window until the window manager reports its own: the
// layout rule's margins count a frame of this size, so the lists keep a few pixels of
// space to the window's edges on every desktop.
inline constexpr QSize kNominalFrame(16, 39);

// The text of the info box.
QString HelpText();

// Refuses a second launcher: shows "程序已在运行！" and ends this process with exit code 0
// when another launcher of this user runs; ends it the same way, after saying so, when no
// single-instance lock can be made at all. A restarted launcher first waits up to
// kRestartLockWaitMs for the lock.
void CheckLauncherInstance(bool restarted);
inline constexpr int kRestartLockWaitMs = 10000;

// Whether the command line is the one a restoring launcher starts its successor with: the
// program folder as the only argument.
bool IsRestartCommandLine(int argc, char** argv);
