#include "launcher/app/main_window.h"

#include "base/panel_schedule.h"
#include "launcher/app/load_store.h"
#include "launcher/app/program_commands.h"
#include "launcher/app/startup_settings.h"
#include "launcher/core/app_state.h"
#include "launcher/core/data_folder.h"
#include "launcher/core/save_all.h"
#include "launcher/core/settings.h"
#include "launcher/core/store.h"
#include "launcher/items/category_panel.h"
#include "launcher/items/cell_colour_painting.h"
#include "launcher/items/item_drop.h"
#include "launcher/items/item_views.h"
#include "launcher/items/search_panel.h"
#include "launcher/shell/hotkey.h"
#include "launcher/shell/tray_icon.h"
#include "launcher/ui/colour_ref.h"
#include "launcher/ui/roller_menu.h"
#include "launcher/ui/services.h"
#include "launcher/web/cookie_store.h"
#include "launcher/web/web_panel.h"
#include "platform/hotkey.h"
#include "platform/message_box.h"
#include "platform/profile_file.h"
#include "platform/single_instance.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

namespace {

// Outer sizes, frame included.
constexpr QSize kDesignedSize(600, 340);
constexpr QSize kMinimumSize(480, 272);

// Where the data lives is decided before anything is read; a data folder that cannot be
// used is named with its reason and the start ends, rather than write anywhere else.
void UseDataLocation() {
    if (const std::optional<platform::FolderFault> fault = FillAppStatePaths()) {
        platform::ShowMessageBox(DataFolderFaultText(*fault), platform::kMbIconError, "错误：");
        std::_Exit(0);  // at once, as for a second instance: nothing is saved
    }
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

void CheckLauncherInstance(bool restarted) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(restarted ? kRestartLockWaitMs : 0);
    for (;;) {
        const platform::InstanceLockResult lock = platform::AcquireInstanceLock(kWindowClassName);
        switch (lock.state) {
            case platform::InstanceLock::kTaken:
                return;
            case platform::InstanceLock::kHeldByOther:
                break;
            case platform::InstanceLock::kUnavailable:
                platform::ShowMessageBox("无法创建运行锁，请检查临时目录权限。\n" + lock.reason,
                                         platform::kMbIconError, "错误：");
                std::_Exit(0);  // at once, as below
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            platform::ShowMessageBox("程序已在运行！", platform::kMbIconError, "提示：");
            std::_Exit(0);  // at once: no handler of this process runs, nothing is saved
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool IsRestartCommandLine(int argc, char** argv) {
    return argc == 2 && argv[1] == ProgramFolderOfExecutable();
}

MainWindow::MainWindow(bool restarted) : frame_(kNominalFrame), restarted_(restarted) {
    createControls();
    onCreated();
}

MainWindow::~MainWindow() = default;

void MainWindow::createControls() {
    setObjectName(kWindowClassName);
    resize(kDesignedSize - frame_);
    // The smallest size the window keeps; Qt raises any smaller size to it.
    setMinimumSize(kMinimumSize - frame_);

    rollerMenu_ = new RollerMenu(this);
    rollerMenu_->setObjectName("卷帘式菜单_Main");
    rollerMenu_->setGeometry(3, 3, 100, 295);
    rollerMenu_->insertGroup(0, "程序菜单");
    AddProgramEntries(*this);
    dataMenu_ = MakeDataMenu(*this);

    itemListTemplate_ = new QTreeWidget(this);
    itemListTemplate_->setObjectName("超级列表框_启动项目");
    ui::ConfigureListView(itemListTemplate_);
    itemListTemplate_->setGeometry(105, 3, 475, 295);
    itemListTemplate_->hide();

    infoBox_ = new QTextEdit(this);
    infoBox_->setObjectName("超级编辑框_提示框");
    infoBox_->setReadOnly(true);
    infoBox_->setGeometry(244, 118, 100, 100);

    categoryList_ = new QTreeWidget(this);
    categoryList_->setObjectName("超级列表框_分类");
    ui::ConfigureListView(categoryList_);
    categoryList_->setGeometry(110, 12, 100, 272);

    dropTarget_ = new ui::DropTarget(this);
    dropTarget_->setObjectName("拖放对象_创建项目");

    panelTimer_ = new QTimer(this);
    panelTimer_->setObjectName("时钟_访问AD");

    hotkeyLabel_ = new QLabel("热键标签", this);
    hotkeyLabel_->setObjectName("标签_热键标签");
    hotkeyLabel_->setGeometry(220, 78, 160, 32);
    hotkeyLabel_->hide();

    webPanel_ = new WebPanel(this);
    webPanel_->setGeometry(168, 16, 400, 200);

    panel_ = new CategoryPanel({this, rollerMenu_, categoryList_, itemListTemplate_, infoBox_},
                               store(), settings(), appState(), this);
    searchPanel_ = new SearchPanel(*panel_);
}

// The created handler: its steps run in this order.
void MainWindow::onCreated() {
    CheckLauncherInstance(restarted_);
    UseDataLocation();
    // A save that a crash interrupted is finished (or thrown away) before anything under
    // "data" is read; a second instance never gets here.
    recoverDataFolder();
    ui::SetTimerPeriod(panelTimer_, base::kPanelFirstPeriodMs);
    // Qt draws every control with the desktop's style: there is no separate switch.
    setWindowTitle(kMainWindowCaption);
    dropTarget_->Register(this);
    connect(dropTarget_, &ui::DropTarget::filesDropped, panel_,
            [this](const QString& text) { DropItems(*panel_, text.toStdString()); });
    rollerMenu_->insertGroup(0, "分类菜单", categoryList_);
    rollerMenu_->openGroup(1);  // the program group is the open one at start-up
    infoBox_->setGeometry(itemListTemplate_->geometry());
    infoBox_->setPlainText(HelpText());
    UseCookieFile(appState().DataFolder + kCookieFileName);
    webPanel_->StartRotation(panelTimer_, appState().ProgramFolder);
    ReadSettingsOrQuit();
    const Settings& values = settings();
    if (values.Key > 0)
        RegisterLauncherHotkey(HotkeyModifiers(values.Ctrl, values.Shift, values.Alt), values.Key);
    if (values.Diaphaneity)
        ui::MakeTranslucent(this);
    applyStartupLayout();
    ApplyListFonts();
    trayIcon_ = new TrayIcon(this, kMainWindowCaption);
    connect(trayIcon_, &TrayIcon::exitRequested, this, &MainWindow::destroyWindow);
    connect(&platform::GlobalHotkeys::instance(), &platform::GlobalHotkeys::pressed, trayIcon_,
            &TrayIcon::OnHotkeyEvent);
    // Without the socket, "--toggle" finds no launcher; everything else works.
    platform::ListenForInstanceRequests(
        kWindowClassName, trayIcon_,
        [this](const std::string& request) { return answerRequest(request); });
}

// A disabled window (another launcher window is open) takes no request, as it takes no
// tray click or hotkey; a search before the load is kept until the store has loaded.
std::string MainWindow::answerRequest(const std::string& request) {
    const char* kBusy = "its window is disabled while another of its windows is open";
    if (request == kToggleRequest) {
        if (!isEnabled())
            return kBusy;
        trayIcon_->OnToggleRequest();
        return {};
    }
    if (request.starts_with(kSearchRequest)) {
        if (storeLoaded_ && !isEnabled())
            return kBusy;
        SearchFor(request.substr(std::string_view(kSearchRequest).size()));
        return {};
    }
    return "unknown request";
}

void MainWindow::SearchFor(const std::string& text) {
    if (!storeLoaded_) {
        pendingSearch_ = text;  // searched once the first activation has loaded the store
        return;
    }
    if (!isEnabled() || text.empty())
        return;
    show();
    activateWindow();
    searchPanel_->Begin(QString::fromStdString(text));
}

// The saved size is the outer size; the layout rule's margins are those of the designed
// size and the template it places.
void MainWindow::applyStartupLayout() {
    const base::ProfileDocument file = platform::LoadProfileFile(appState().SettingsPath);
    // A negative size (1e10 reads as the lowest 32-bit number) counts as 0, which the
    // minimum size then raises; one beyond the screen is held to it. No step overflows.
    const QSize saved(std::max(0, ReadNumberKey(file, "Width")),
                      std::max(0, ReadNumberKey(file, "Height")));
    settings().WidthMargin = kDesignedSize.width() - itemListTemplate_->width();
    settings().HeightMargin = kDesignedSize.height() - itemListTemplate_->height();
    resizeOuter(saved);
    layOut();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect outer(QPoint(), outerSize());
        outer.moveCenter(screen->availableGeometry().center());
        move(outer.topLeft());
    }
}

void MainWindow::ApplyListFonts() {
    const Settings& values = settings();
    categoryList_->setFont(ui::ListFont(values.ClassFont, values.ClassFontBold));
    QPalette palette = categoryList_->palette();
    palette.setColor(QPalette::Text, FromColorRef(values.ClassFontColor));
    categoryList_->setPalette(palette);
    itemListTemplate_->setFont(ui::ListFont(values.ItemFont, values.ItemFontBold));
}

void MainWindow::resizeOuter(QSize outer) {
    if (const QScreen* shown = screen())
        outer = outer.boundedTo(shown->availableGeometry().size());
    resize(outer - frame_);
}

void MainWindow::ApplySavedListSettings() {
    const Settings& values = settings();
    SetItemViewsFont(*panel_, ui::ListFont(values.ItemFont, values.ItemFontBold),
                     FromColorRef(values.ItemFontColor));
    ClearCellColours();
    rollerMenu_->openGroup(0);
    rollerMenu_->openGroup(1);
    ApplyListFonts();
}

// The size-changed handler.
void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    followReportedFrame();
    layOut();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    followReportedFrame();
}

// The layout rule: the info box (and with it every item view) and the roller menu take the
// window's size less the margins. The margins were measured on the size with a frame, so
// the rule counts the nominal frame, whatever the desktop draws.
void MainWindow::layOut() {
    const Settings& values = settings();
    infoBox_->resize(size() + kNominalFrame - QSize(values.WidthMargin, values.HeightMargin));
    rollerMenu_->resize(rollerMenu_->width(), infoBox_->height());
    ResizeItemViews(*panel_, infoBox_->size());
}

// Once the window manager reports the frame it draws, the window keeps its outer size with
// that frame, so a saved size comes back the same. A maximized or full-screen window keeps
// the size the window manager gave it.
void MainWindow::followReportedFrame() {
    const QSize reported = frameGeometry().size() - size();
    if (reported.isNull() || reported == frame_)
        return;
    const QSize outer = outerSize();
    frame_ = reported;
    setMinimumSize(kMinimumSize - frame_);
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        resize(outer - frame_);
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
    LoadStore(*this);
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
    appState().SkipSave = true;
    destroyWindow();
}

void MainWindow::destroyWindow() {
    if (destroyed_)
        return;
    destroyed_ = true;
    willBeDestroyed();
    hide();
    QCoreApplication::quit();
}

void MainWindow::willBeDestroyed() {
    const AppState& state = appState();
    if (state.RestartRequested) {
        QProcess::startDetached(QString::fromStdString(state.ProgramFolder + state.ExeName),
                                {QString::fromStdString(state.ProgramFolder)},
                                QString::fromStdString(state.ProgramFolder));
        return;
    }
    saveAll();  // writes nothing once SkipSave is set
}

void MainWindow::saveAll() const {
    const QSize outer = outerSize();
    const SaveScope scope =
        storeLoaded_ && !storeFilesKept_ ? SaveScope::SettingsAndStore : SaveScope::SettingsOnly;
    const Replacement saved = SaveAll(outer.width(), outer.height(), scope);
    if (!saved)
        ui::MessageBox(SaveFailedText(appState().DataFolder, saved.written),
                       platform::kMbIconError, "错误：");
    else if (!saved.keptFiles.empty())
        ui::MessageBox(KeptFilesText(saved.keptFiles), platform::kMbIconInformation, "提示：");
}

// What a save, backup or restore of an earlier run left over is finished or thrown away,
// and the user is told which. What could not be finished or thrown away (a folder that
// cannot be written, say) stays as it is: for the data folder this run then reads what it
// holds and writes no store file, so nothing of the user's is lost on top.
void MainWindow::recoverDataFolder() {
    const std::string& dataFolder = appState().DataFolder;
    const LeftOverReplacement data = FinishLeftOverReplacement(dataFolder);
    if (data == LeftOverReplacement::Unfinishable) {
        keepStoreFiles();
        ui::MessageBox(RecoveryFailedText(dataFolder), platform::kMbIconError, "错误：");
    } else if (data != LeftOverReplacement::None) {
        ui::MessageBox(LeftOverReplacementText(dataFolder, data), platform::kMbIconInformation,
                       "提示：");
    }
    const std::string& backupFolder = appState().BackupFolder;
    const LeftOverReplacement backup = FinishLeftOverReplacement(backupFolder);
    if (backup != LeftOverReplacement::None)
        ui::MessageBox(LeftOverReplacementText(backupFolder, backup),
                       backup == LeftOverReplacement::Unfinishable ? platform::kMbIconError
                                                                   : platform::kMbIconInformation,
                       "提示：");
}
