/*
 * Builds the fixed-size settings window from four groups of controls and two buttons. It fills
 * them from the host's Settings and adds a hotkey note when the desktop gives no global hotkey.
 * SaveSettings checks the typed size first, then applies each change through the host's callbacks
 * and writes the values into Settings. It finishes by calling applyListSettings and End. The host
 * callbacks and pointers are all the window knows of the main window. The destructor clears the
 * roller menu's selection and enables the main window again, however the window ends.
 */
#include "launcher/shell/settings_window.h"

#include "base/numbers.h"
#include "base/text_codec.h"
#include "launcher/core/app_state.h"
#include "launcher/core/settings.h"
#include "launcher/core/window_size.h"
#include "launcher/shell/hotkey.h"
#include "launcher/ui/colour_picker.h"
#include "launcher/ui/colour_ref.h"
#include "launcher/ui/named_control.h"
#include "launcher/ui/roller_menu.h"
#include "launcher/ui/services.h"
#include "platform/message_box.h"
#include "platform/registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// This is the designed size. showHotkeyNote can make the height larger.
constexpr QSize kSettingsWindowSize(265, 275);
// This entry follows "Z" in the key box. chosenKey turns it into -71, which RegisterLauncherHotkey
// skips because it is not greater than 0, so no hotkey gets registered.
constexpr const char* kNoHotkeyEntry = "关";

// The whole number of a size box: read like atof and cut towards zero, 0 for no number.
int sizeOfText(const QString& text) {
    // For example, "300px" gives 300, "12.9" gives 12 and "abc" gives 0.
    return base::ReadNumber(text.toStdString());
}

void showPreview(QLabel* preview, const ui::FontChoice& choice) {
    preview->setFont(ui::ListFont(choice.name.toStdString(), choice.bold));
    QPalette palette = preview->palette();
    // Only the text colour is set here. UpdateFontPreviews adds the category preview's background.
    palette.setColor(QPalette::WindowText, choice.colour);
    preview->setPalette(palette);
}

}  // namespace

SettingsWindow* SettingsWindow::Open(SettingsWindowHost host) {
    QWidget* owner = host.mainWindow;
    auto* window = new SettingsWindow(std::move(host));
    window->OpenAbove(owner, window->ctrlBox_);
    // Pending events run before the pointer goes back to the caller.
    ui::ProcessEvents();
    return window;
}

// mainWindow_ and rollerMenu_ read host_ after it has been moved in, so host_ must stay declared
// before them.
SettingsWindow::SettingsWindow(SettingsWindowHost host)
    : ui::EditorWindow("SettingsWindow", kSettingsWindowCaption, kSettingsWindowSize),
      host_(std::move(host)),
      mainWindow_(host_.mainWindow),
      rollerMenu_(host_.rollerMenu) {
    makeSystemGroup();
    makeCategoryGroup();
    makeItemGroup();
    makeSizeGroup();
    auto* save = ui::PlaceNew<QPushButton>(this, "按钮_保存设置", "保存设置", {54, 246, 65, 25});
    auto* cancel = ui::PlaceNew<QPushButton>(this, "按钮_取消保存", "取消保存", {145, 246, 65, 25});
    connect(save, &QPushButton::clicked, this, &SettingsWindow::SaveSettings);
    connect(cancel, &QPushButton::clicked, this, &SettingsWindow::End);
    SetDefaultButton(save);
    FillSettingsWindow();
    // The note moves every control lying below the hotkey group, so it must come after all the
    // groups and both buttons exist.
    showHotkeyNote();
}

SettingsWindow::~SettingsWindow() {
    // The QPointers become null if the menu or the main window is destroyed first.
    if (rollerMenu_)
        rollerMenu_->clearSelection();
    if (mainWindow_)
        mainWindow_->setEnabled(true);
}

void SettingsWindow::makeSystemGroup() {
    auto* group = ui::PlaceNew<QGroupBox>(this, "分组框_系统设置", "系统设置", {2, 0, 260, 76});
    auto* hotkeyLabel =
        ui::PlaceNew<QLabel>(group, "标签_注册热键", " 注册热键:", {5, 15, 250, 26});
    ctrlBox_ = ui::PlaceNew<QCheckBox>(group, "选择框_Ctrl", "Ctrl", {76, 16, 48, 24});
    altBox_ = ui::PlaceNew<QCheckBox>(group, "选择框_Alt", "Alt", {122, 16, 48, 24});
    shiftBox_ = ui::PlaceNew<QCheckBox>(group, "选择框_Shift", "Shift", {161, 16, 56, 24});
    keyBox_ = new QComboBox(group);
    ui::Place(keyBox_, "组合框_热键单选", {209, 18, 40, 20});
    hotkeyLabel->setBuddy(keyBox_);  // assistive technology names the key box after it
    autostartBox_ =
        ui::PlaceNew<QCheckBox>(group, "选择框_随系统启动", "随系统启动", {32, 42, 98, 24});
    translucentBox_ =
        ui::PlaceNew<QCheckBox>(group, "选择框_窗口透明", "窗口透明", {129, 42, 98, 24});
}

// When the desktop gives no global hotkey, a note right under the hotkey's group says so and
// names the command to bind instead; the groups below it and the window move down to make
// room. The stored key and the controls stay as they are.
void SettingsWindow::showHotkeyNote() {
    const platform::HotkeySupport support =
        host_.hotkeySupport ? host_.hotkeySupport() : platform::HotkeySupport::Unknown;
    if (support != platform::HotkeySupport::Unavailable &&
        support != platform::HotkeySupport::Refused)
        return;
    const QString command =
        QString::fromStdString(host_.state->ProgramFolder + host_.state->ExeName) + " --toggle";
    auto* note = new QLabel(
        QString::fromUtf8(support == platform::HotkeySupport::Refused ? kRefusedHotkeyText
                                                                      : kNoDesktopHotkeyText) +
            QString::fromUtf8(kBindToggleText) + "\n" + command,
        this);
    note->setObjectName("标签_热键提示");
    note->setWordWrap(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    constexpr int kTop = 78;  // under the hotkey's group
    // The band is the height of the wrapped text at the note's width, plus a 2-pixel gap. For
    // example, two lines of 16 pixels give 34.
    const int band = note->heightForWidth(kSettingsWindowSize.width() - 8) + 2;
    // Only the window's direct children are moved, that is the groups and the buttons. The new
    // note still sits at y 0, so it is not moved.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control->y() >= kTop)
            control->move(control->x(), control->y() + band);
    note->setGeometry(5, kTop, kSettingsWindowSize.width() - 8, band - 2);
    // Only the height grows, by the band. The width stays the same.
    setFixedSize(width(), kSettingsWindowSize.height() + band);
}

void SettingsWindow::makeCategoryGroup() {
    auto* group =
        ui::PlaceNew<QGroupBox>(this, "分组框_分类风格", "分类字体与颜色", {2, 78, 260, 74});
    ui::PlaceNew<QLabel>(group, "标签_背景颜色_分类", " 背景颜色:", {9, 15, 122, 25});
    categoryBackPicker_ = new ui::ColourPicker(group);
    ui::Place(categoryBackPicker_, "颜色选择器_分类背景颜色", {80, 18, 50, 20});
    categoryBackPicker_->setAccessibleName("背景颜色");
    auto* choose =
        ui::PlaceNew<QPushButton>(group, "按钮_选择分类字体", "选择字体", {139, 16, 108, 22});
    choose->setAccessibleName("选择分类字体");  // the item group's button reads "选择字体" too
    categoryPreview_ =
        ui::PlaceNew<QLabel>(group, "标签_分类预览", "[效果预览]", {72, 43, 116, 22});
    // The preview fills its background, so the Window colour set in UpdateFontPreviews shows.
    categoryPreview_->setAutoFillBackground(true);
    // Each change of the background colour updates the preview straight away.
    connect(categoryBackPicker_, &ui::ColourPicker::colourChanged, this,
            &SettingsWindow::UpdateFontPreviews);
    // chooseFont edits categoryFont_ in place, through the reference.
    connect(choose, &QPushButton::clicked, this, [this] { chooseFont(categoryFont_); });
}

void SettingsWindow::makeItemGroup() {
    auto* group =
        ui::PlaceNew<QGroupBox>(this, "分组框_项目风格", "项目字体与颜色", {2, 152, 260, 48});
    itemPreview_ = ui::PlaceNew<QLabel>(group, "标签_项目预览", "[效果预览]", {16, 15, 116, 22});
    auto* choose =
        ui::PlaceNew<QPushButton>(group, "按钮_选择项目字体", "选择字体", {139, 15, 108, 22});
    choose->setAccessibleName("选择项目字体");
    connect(choose, &QPushButton::clicked, this, [this] { chooseFont(itemFont_); });
}

void SettingsWindow::makeSizeGroup() {
    auto* group = ui::PlaceNew<QGroupBox>(this, "分组框_窗口大小", "窗口大小", {2, 200, 260, 45});
    ui::PlaceNew<QLabel>(group, "标签_宽度", " 宽度:", {5, 14, 105, 24});
    widthBox_ = new QLineEdit(group);
    ui::Place(widthBox_, "编辑框_宽度", {48, 16, 55, 20});
    widthBox_->setAccessibleName("宽度");  // not the group's title, which both boxes share
    ui::PlaceNew<QLabel>(group, "标签_高度", " 高度:", {113, 14, 105, 24});
    heightBox_ = new QLineEdit(group);
    ui::Place(heightBox_, "编辑框_高度", {156, 16, 55, 20});
    heightBox_->setAccessibleName("高度");
    auto* defaults = ui::PlaceNew<QPushButton>(group, "按钮_默认大小", "默认", {221, 13, 32, 25});
    connect(defaults, &QPushButton::clicked, this, [this] {
        // These only refill the boxes. The main window is resized only on save.
        widthBox_->setText(QString::number(kDesignedWindowSize.width));
        heightBox_->setText(QString::number(kDesignedWindowSize.height));
    });
    // The labels are wider than their text and would cover the boxes: boxes stay on top.
    widthBox_->raise();
    heightBox_->raise();
    defaults->raise();
}

void SettingsWindow::chooseFont(ui::FontChoice& choice) {
    // A cancelled dialog returns no value and leaves choice unchanged.
    if (std::optional<ui::FontChoice> chosen = ui::ChooseFont(this, choice)) {
        choice = *chosen;
        UpdateFontPreviews();
    }
}

void SettingsWindow::FillSettingsWindow() {
    const Settings& values = *host_.settings;
    keyBox_->clear();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        keyBox_->addItem(QString(QChar(letter)));
        if (values.Key == letter)
            keyBox_->setCurrentIndex(letter - 'A');
    }
    keyBox_->addItem(QString::fromUtf8(kNoHotkeyEntry));
    // Any other stored key, such as -71 or 0, selects the last entry.
    if (values.Key < 'A' || values.Key > 'Z')
        keyBox_->setCurrentIndex(keyBox_->count() - 1);
    // The autostart tick is read from the registry, not from Settings.AutoStart.
    autostartBox_->setChecked(platform::RegistryValueExists(AutostartPath));
    translucentBox_->setChecked(values.Diaphaneity);
    ctrlBox_->setChecked(values.Ctrl);
    shiftBox_->setChecked(values.Shift);
    altBox_->setChecked(values.Alt);
    categoryFont_ = {QString::fromStdString(values.ClassFont), values.ClassFontBold,
                     FromColorRef(values.ClassFontColor)};
    itemFont_ = {QString::fromStdString(values.ItemFont), values.ItemFontBold,
                 FromColorRef(values.ItemFontColor)};
    // With signals blocked, colourChanged does not redraw the previews early; they are updated
    // once, at the end.
    categoryBackPicker_->blockSignals(true);
    categoryBackPicker_->setColour(FromColorRef(values.ClassBgColor));
    categoryBackPicker_->blockSignals(false);
    // The size boxes show the main window's current outer size.
    const QSize outer = host_.outerSize();
    widthBox_->setText(QString::number(outer.width()));
    heightBox_->setText(QString::number(outer.height()));
    UpdateFontPreviews();
}

void SettingsWindow::UpdateFontPreviews() {
    showPreview(categoryPreview_, categoryFont_);
    QPalette palette = categoryPreview_->palette();
    palette.setColor(QPalette::Window, categoryBackPicker_->colour());
    categoryPreview_->setPalette(palette);
    showPreview(itemPreview_, itemFont_);
}

// The first byte of the chosen entry in code page 936, as a signed byte: "A" to "Z" give
// 65 to 90, "关" gives -71.
std::int32_t SettingsWindow::chosenKey() const {
    const std::string bytes = base::EncodeCp936(keyBox_->currentText().toStdString());
    return bytes.empty() ? 0 : static_cast<std::int32_t>(static_cast<signed char>(bytes[0]));
}

void SettingsWindow::SaveSettings() {
    const QSize size(sizeOfText(widthBox_->text()), sizeOfText(heightBox_->text()));
    // If either dimension is below the minimum, the method returns before anything has changed.
    if (size.width() < kMinimumWindowSize.width || size.height() < kMinimumWindowSize.height) {
        ui::MessageBox(kSizeTooSmallText, platform::kMbOk, "提示：");
        return;
    }
    host_.resizeOuter(size);
    Settings& values = *host_.settings;
    values.Diaphaneity = translucentBox_->isChecked();
    // Translucency takes effect at once. An opacity of 255 makes the window fully opaque.
    if (values.Diaphaneity)
        ui::MakeTranslucent(mainWindow_);
    else
        ui::SetOpacity(mainWindow_, 255);
    const std::int32_t key = chosenKey();
    // The old hotkey is given up either way. With "关" chosen, no new hotkey gets registered.
    host_.replaceHotkey(
        HotkeyModifiers(ctrlBox_->isChecked(), shiftBox_->isChecked(), altBox_->isChecked()), key);
    // A failed write of the autostart entry stays silent, but the setting then holds what
    // the system holds, never a tick that was not written.
    const bool autostartWritten =
        autostartBox_->isChecked()
            ? platform::WriteRegistryText(AutostartPath, AutostartProgram(*host_.state))
            : platform::DeleteRegistryValue(AutostartPath);
    values.AutoStart = autostartWritten ? autostartBox_->isChecked()
                                        : platform::RegistryValueExists(AutostartPath);
    // The stored key is the signed code-page byte, so "关" is kept as -71.
    values.Key = key;
    values.Ctrl = ctrlBox_->isChecked();
    values.Shift = shiftBox_->isChecked();
    values.Alt = altBox_->isChecked();
    values.ClassFont = categoryFont_.name.toStdString();
    values.ClassFontBold = categoryFont_.bold;
    values.ClassFontColor = ToColorRef(categoryFont_.colour);
    values.ClassBgColor = ToColorRef(categoryBackPicker_->colour());
    values.ItemFont = itemFont_.name.toStdString();
    values.ItemFontBold = itemFont_.bold;
    values.ItemFontColor = ToColorRef(itemFont_.colour);
    // This runs after every value has been written, because applyListSettings shows the stored
    // fonts and colours.
    host_.applyListSettings();
    End();
}
