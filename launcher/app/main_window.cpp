#include "launcher/app/main_window.h"

#include "base/panel_schedule.h"
#include "launcher/app/launcher_instance.h"
#include "launcher/app/launcher_model.h"
#include "launcher/app/load_store.h"
#include "launcher/app/program_commands.h"
#include "launcher/app/startup_settings.h"
#include "launcher/items/category_panel.h"
#include "launcher/items/search/search_panel.h"
#include "launcher/shell/hotkey.h"
#include "launcher/shell/tray_icon.h"
#include "launcher/ui/roller_menu.h"
#include "launcher/ui/services.h"
#include "launcher/web/cookie_store.h"
#include "launcher/web/web_panel.h"
#include "platform/hotkey.h"
#include "platform/message_box.h"
#include "platform/profile_file.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

MainWindow::MainWindow(LauncherModel& model, bool restarted)
    : model_(model),
      frame_(this),
      controls_(MakeMainControls(this)),
      session_(model.state, model.settings, model.store),
      restarted_(restarted) {
    setObjectName(kWindowClassName);
    makeRooms();
    onCreated();
}

MainWindow::~MainWindow() = default;

QMenu* MainWindow::dataMenu() const {
    return commands_->dataMenu();
}

SearchPanel* MainWindow::searchPanel() const {
    return panel_->searchPanel();
}

// The rooms, each handed the controls and the model it acts on.
void MainWindow::makeRooms() {
    const MainControls& c = controls_;
    panel_ = new CategoryPanel({this, c.rollerMenu, c.categoryList, c.itemListTemplate, c.infoBox},
                               model_.store, model_.settings, model_.state, model_.usage, this);
    commands_ = new ProgramCommands(
        {this, c.rollerMenu, c.infoBox, c.webPanel, &model_.settings, &model_.state,
         [this] { return outerSize(); }, [this](QSize outer) { resizeOuter(outer); },
         [this] { panel_->ApplySavedListSettings(); }, [this] { return saveAll(); },
         [this] { destroyWindow(); }},
        this);
}

// The created handler: its steps run in this order.
void MainWindow::onCreated() {
    CheckLauncherInstance(restarted_);
    UseDataLocationOrQuit(model_.state);
    // A save that a crash interrupted is finished (or thrown away) before anything under
    // "data" is read; a second instance never gets here.
    session_.RecoverLeftOvers();
    ui::SetTimerPeriod(controls_.panelTimer, base::kPanelFirstPeriodMs);
    // Qt draws every control with the desktop's style: there is no separate switch.
    setWindowTitle(kMainWindowCaption);
    controls_.dropTarget->Register(this);
    connect(controls_.dropTarget, &ui::DropTarget::filesDropped, panel_,
            [this](const QString& text) { panel_->DropItems(text.toStdString()); });
    controls_.rollerMenu->insertGroup(0, "分类菜单", controls_.categoryList);
    controls_.rollerMenu->openGroup(1);  // the program group is the open one at start-up
    controls_.infoBox->setGeometry(controls_.itemListTemplate->geometry());
    controls_.infoBox->setPlainText(HelpText());
    UseCookieFile(model_.state.DataFolder + kCookieFileName);
    controls_.webPanel->StartRotation(controls_.panelTimer, model_.state.ProgramFolder);
    ReadSettingsOrQuit(model_.state.SettingsPath, model_.settings);
    const Settings& values = model_.settings;
    if (values.Key > 0)
        RegisterLauncherHotkey(model_.state, HotkeyModifiers(values.Ctrl, values.Shift, values.Alt),
                               values.Key);
    if (values.Diaphaneity)
        ui::MakeTranslucent(this);
    applyStartupLayout();
    panel_->ApplyListFonts();
    trayIcon_ = new TrayIcon(this, kMainWindowCaption, model_.state);
    connect(trayIcon_, &TrayIcon::exitRequested, this, &MainWindow::destroyWindow);
    connect(&platform::GlobalHotkeys::instance(), &platform::GlobalHotkeys::pressed, trayIcon_,
            &TrayIcon::OnHotkeyEvent);
    auto* requests = new InstanceRequests(this, [this] { return session_.loaded(); });
    connect(requests, &InstanceRequests::toggleRequested, trayIcon_, &TrayIcon::OnToggleRequest);
    connect(requests, &InstanceRequests::searchRequested, this, &MainWindow::SearchFor);
}

void MainWindow::SearchFor(const std::string& text) {
    if (!session_.loaded()) {
        pendingSearch_ = text;  // searched once the first activation has loaded the store
        return;
    }
    if (!isEnabled() || text.empty())
        return;
    show();
    activateWindow();
    searchPanel()->Begin(QString::fromStdString(text));
}

// The saved size is the outer size; the layout rule's margins are those of the designed
// size and the template it places.
void MainWindow::applyStartupLayout() {
    const base::ProfileDocument file = platform::LoadProfileFile(model_.state.SettingsPath);
    // A negative size (1e10 reads as the lowest 32-bit number) counts as 0, which the
    // minimum size then raises; one beyond the screen is held to it. No step overflows.
    const WindowSize read = ReadSavedWindowSize(file);
    const QSize saved(std::max(0, read.width), std::max(0, read.height));
    model_.settings.WidthMargin = kDesignedSize.width() - controls_.itemListTemplate->width();
    model_.settings.HeightMargin = kDesignedSize.height() - controls_.itemListTemplate->height();
    frame_.resizeOuter(saved);
    layOut();
    frame_.centre();
}

// The size-changed handler.
void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    frame_.followReportedFrame();
    layOut();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    frame_.followReportedFrame();
}

// The layout rule: the info box (and with it every item view) and the roller menu take the
// window's size less the margins. The margins were measured on the size with a frame, so
// the rule counts the nominal frame, whatever the desktop draws.
void MainWindow::layOut() {
    const Settings& values = model_.settings;
    QTextEdit* area = controls_.infoBox;
    area->resize(size() + kNominalFrame - QSize(values.WidthMargin, values.HeightMargin));
    controls_.rollerMenu->resize(controls_.rollerMenu->width(), area->height());
    panel_->views().Resize(model_.store.Categories.Rows, area->size());
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Without a window manager nothing activates a new window: ask for it on the first
    // show, so the first activation (which loads the store) comes on every desktop. Later
    // shows (the tray's toggle) leave activation to the window system.
    if (!shownOnce_) {
        shownOnce_ = true;
        activateWindow();
    }
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activatedOnce_) {
        activatedOnce_ = true;
        onFirstActivated();
    }
}

void MainWindow::onFirstActivated() {
    LoadStore(*this, *panel_, session_, model_);
    // The search index is made once the window is idle, before a user can type.
    QTimer::singleShot(0, searchPanel(), &SearchPanel::PrepareIndex);
    SearchFor(std::exchange(pendingSearch_, {}));
}

// The can-be-closed handler: the close button, the system menu and Alt+F4 ask first. While
// the window is disabled (the load, an editor) a close request asks nothing and does
// nothing.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (destroyed_) {
        event->accept();
        return;
    }
    event->ignore();
    if (!isEnabled())
        return;
    if (ui::MessageBox("是否退出程序？", platform::kMbYesNoQuestion, "提示：") != platform::kIdYes)
        return;
    saveAll();
    model_.state.SkipSave = true;
    destroyWindow();
}

// The will-be-destroyed handler starts the launcher anew when a restore asked for it, and
// otherwise saves (nothing once SkipSave is set).
void MainWindow::destroyWindow() {
    if (destroyed_)
        return;
    if (model_.state.RestartRequested) {
        if (!restartAfterRestore())
            return;
    } else {
        saveAll();
    }
    destroyed_ = true;
    hide();
    QCoreApplication::quit();
}

// The new launcher reads the restored files. When it cannot be started this one says so
// and runs on: nothing of this run is written over the restored files (SkipSave stays set),
// and a later exit ends it without another start.
bool MainWindow::restartAfterRestore() {
    AppState& state = model_.state;
    const platform::OsResult started = StartSuccessor(state);
    if (started)
        return true;
    state.RestartRequested = false;
    ui::MessageBox(platform::WithReason("备份已经恢复，但无法重新启动程序“" + state.ProgramFolder +
                                            state.ExeName +
                                            "”。请退出本程序后再启动它，以读取恢复的数据；"
                                            "在那之前所做的更改不会保存。",
                                        started.errorNumber()),
                   platform::kMbIconError, "错误：");
    return false;
}
