#include "launcher/items/editors/item_editor.h"

#include "launcher/core/app_state.h"
#include "launcher/items/editors/icon_picker.h"
#include "launcher/items/editors/item_drop.h"
#include "launcher/items/launch/item_paths.h"
#include "launcher/ui/file_chooser.h"
#include "launcher/ui/named_control.h"
#include "launcher/ui/services.h"
#include "platform/files.h"
#include "platform/icons.h"
#include "platform/message_box.h"
#include "platform/theme_icon.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <optional>
#include <utility>

namespace {

constexpr const char* kChooserTitle = "选择文件或文件夹";

// The icon file that a file chosen for its icons gives: an image file is its own one icon;
// a shortcut or desktop entry gives the icon of what it stands for, as a drop does.
std::string chosenIconFile(const std::string& path) {
    if (std::optional<QString> image = platform::ImageIconFile(QString::fromStdString(path)))
        return image->toStdString();
    return DroppedItem(path).Ico;
}

// A box's text as the store keeps it: the edited text with CR LF line breaks, or, when the
// user did not touch the box, the stored text byte for byte.
std::string boxText(const QString& shown, bool edited, const std::string& stored) {
    if (!edited)
        return stored;
    QString text = shown;
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text.toStdString();
}

}  // namespace

ItemEditorWindow::ItemEditorWindow(QWidget* owner, AppState& state, const LaunchItem& pendingItem,
                                   Save save)
    : ui::EditorWindow("ItemEditorWindow", kItemEditorCaption, {435, 308}),
      state_(state),
      mainWindow_(owner),
      pendingItem_(pendingItem),
      editorItem_(pendingItem),
      save_(std::move(save)) {
    createControls();
    connectButtons();
    picker_ = std::make_unique<IconPicker>(iconList_, this, owner);
    FillEditorBoxes();
}

ItemEditorWindow::~ItemEditorWindow() {
    if (mainWindow_)
        mainWindow_->setEnabled(true);
    state_.ItemEditorMode = EditorMode::Closed;
}

void ItemEditorWindow::createControls() {
    ui::PlaceNew<QLabel>(this, "标签_名称", "名称:", {4, 5, 50, 20});
    nameBox_ = ui::Place(new QLineEdit(this), "编辑框_名称", {56, 5, 190, 20});
    ui::PlaceNew<QLabel>(this, "标签_路径", "路径:", {4, 27, 50, 20});
    // Shows the path only: the path changes through a drop or the chooser.
    pathBox_ = ui::Place(new QLineEdit(this), "超级编辑框_路径", {56, 27, 190, 20});
    pathBox_->setReadOnly(true);
    ui::PlaceNew<QLabel>(this, "标签_命令", "参数:", {4, 49, 50, 20});
    commandBox_ = ui::Place(new QLineEdit(this), "编辑框_命令", {56, 49, 256, 20});
    ui::PlaceNew<QGroupBox>(this, "分组框_脚本", "脚本", {4, 71, 311, 180});
    scriptBox_ = ui::Place(new QPlainTextEdit(this), "超级编辑框_脚本", {9, 84, 300, 160});
    scriptBox_->setTabChangesFocus(true);  // the keyboard reaches the buttons below it
    ui::PlaceNew<QLabel>(this, "标签_文件图标资源", "文件图标资源", {320, 3, 112, 20});
    iconList_ = ui::Place(new QTreeWidget(this), "超级列表框_资源表", {320, 24, 112, 183});
    ui::ConfigureListView(iconList_);
    ui::FitColumnToList(iconList_);  // the numbers need no wider column
    // The boxes and the list are named after their captions.
    nameBox_->setAccessibleName("名称");
    pathBox_->setAccessibleName("路径");
    commandBox_->setAccessibleName("参数");
    scriptBox_->setAccessibleName("脚本");
    iconList_->setAccessibleName("文件图标资源");
    const struct {
        const char* name;
        const char* text;
        QRect at;
    } buttons[] = {
        {"按钮_默认名称", "默认名称", {252, 5, 60, 20}},
        {"按钮_选择文件", "选择文件", {252, 28, 60, 20}},
        {"按钮_显示关联图标", "显示关联图标", {322, 209, 107, 23}},
        {"按钮_显示全部图标", "显示全部图标", {322, 233, 107, 23}},
        {"按钮_取系统图标组", "取系统更多图标组", {322, 258, 107, 23}},
        {"按钮_其他文件图标组", "取其他文件图标组", {322, 283, 107, 23}},
        {"按钮_确定保存", "确定保存", {83, 269, 64, 24}},
        {"按钮_取消保存", "取消保存", {179, 269, 64, 24}},
    };
    for (const auto& button : buttons)
        ui::PlaceNew<QPushButton>(this, button.name, button.text, button.at);
}

QPushButton* ItemEditorWindow::button(const char* name) const {
    return findChild<QPushButton*>(name);
}

void ItemEditorWindow::connectButtons() {
    const auto on = [this](const char* name, auto handler) {
        connect(button(name), &QPushButton::clicked, this, handler);
    };
    on("按钮_默认名称", [this] { useDefaultName(); });
    on("按钮_选择文件", [this] { chooseFile(); });
    on("按钮_显示关联图标", [this] { picker_->ShowAssociatedIcon(editorItem_.Ico); });
    on("按钮_显示全部图标", [this] { picker_->ShowAllIcons(editorItem_.Ico); });
    on("按钮_取系统图标组", [this] { useSystemIcons(); });
    on("按钮_其他文件图标组", [this] { useOtherFileIcons(); });
    on("按钮_确定保存", [this] { save(); });
    on("按钮_取消保存", [this] { End(); });
    SetDefaultButton(button("按钮_确定保存"));
}

ItemEditorWindow* ItemEditorWindow::Open(QWidget* owner, AppState& state, EditorMode mode,
                                         const LaunchItem& pendingItem, Save save) {
    state.ItemEditorMode = mode;
    auto* window = new ItemEditorWindow(owner, state, pendingItem, std::move(save));
    window->OpenAbove(owner, window->nameBox_);
    return window;
}

// The icon list fills at the first activation, once the editor is on the screen.
void ItemEditorWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activatedOnce_) {
        activatedOnce_ = true;
        picker_->FillIconList(editorItem_.Ico);
    }
}

void ItemEditorWindow::FillEditorBoxes() {
    nameBox_->setText(QString::fromStdString(editorItem_.Name));
    commandBox_->setText(QString::fromStdString(editorItem_.Cmd));
    pathBox_->setText(QString::fromStdString(editorItem_.Path));
    scriptBox_->setPlainText(QString::fromStdString(editorItem_.Script));
}

void ItemEditorWindow::useDefaultName() {
    editorItem_.Name = DefaultItemName(editorItem_.Path);
    FillEditorBoxes();
}

void ItemEditorWindow::chooseFile() {
    const std::string chosen = ui::ChooseFileOrFolder(kChooserTitle, this, editorItem_.Path);
    if (chosen.empty())
        return;
    // The chosen file stands for what a drop of it would make.
    const LaunchItem item = DroppedItem(chosen);
    editorItem_.Path = item.Path;
    editorItem_.Cmd = item.Cmd;
    editorItem_.Name = item.Name;
    editorItem_.Ico = item.Ico;
    picker_->FillIconList(editorItem_.Ico);
    FillEditorBoxes();
}

void ItemEditorWindow::useSystemIcons() {
    editorItem_.Ico = platform::SystemIconFile().toStdString();
    picker_->FillIconList(editorItem_.Ico);
}

void ItemEditorWindow::useOtherFileIcons() {
    // The chooser opens at the icon file when it is a file on disk, else at the item's path.
    const std::string& start =
        platform::FileExists(editorItem_.Ico) ? editorItem_.Ico : editorItem_.Path;
    const std::string chosen = ui::ChooseFileOrFolder(kChooserTitle, this, start);
    if (chosen.empty())
        return;
    editorItem_.Ico = chosenIconFile(chosen);
    picker_->FillIconList(editorItem_.Ico);
}

void ItemEditorWindow::save() {
    editorItem_.Name = boxText(nameBox_->text(), nameBox_->isModified(), editorItem_.Name);
    editorItem_.Cmd = boxText(commandBox_->text(), commandBox_->isModified(), editorItem_.Cmd);
    editorItem_.Script = boxText(scriptBox_->toPlainText(), scriptBox_->document()->isModified(),
                                 editorItem_.Script);
    std::string error;
    if (editorItem_.Name.empty())
        error = "设定错误:\r\n名称不能为空.\r\n";
    if (editorItem_.Path.empty())
        error += "没有选择路径.\r\n";
    if (!error.empty()) {
        ui::MessageBox(error, platform::kMbOk, "提示:");
        return;
    }
    editorItem_.Index = picker_->ChosenIndex(pendingItem_.Index);
    if (state_.ItemEditorMode != EditorMode::Closed)
        save_(editorItem_);
    End();
}
