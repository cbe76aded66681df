/*
 * Builds the category name editor and runs one edit through it. Open records the mode in AppState
 * before the window exists, and the constructor reads that mode to decide whether to show the
 * current name. Saving takes the box text, warns and stays open on an empty name, and otherwise
 * hands the name to the caller's callback and ends the editor. When the window is destroyed, its
 * destructor re-enables the main window and puts the mode back to Closed, however the editor
 * ended.
 */
#include "launcher/items/editors/category_editor.h"

#include "launcher/core/app_state.h"
#include "launcher/ui/named_control.h"
#include "launcher/ui/services.h"
#include "platform/message_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

CategoryEditorWindow::CategoryEditorWindow(QWidget* owner, AppState& state,
                                           std::string pendingCategoryName, Save save)
    : ui::EditorWindow("CategoryEditorWindow", kCategoryEditorCaption, {322, 57}),
      state_(state),
      mainWindow_(owner),
      pendingCategoryName_(std::move(pendingCategoryName)),
      save_(std::move(save)),
      nameBox_(ui::Place(new QLineEdit(this), "编辑框_名称", {56, 5, 190, 20})),
      defaultNameButton_(
          ui::PlaceNew<QPushButton>(this, "按钮_默认名称", "默认名称", {252, 5, 60, 20})),
      saveButton_(ui::PlaceNew<QPushButton>(this, "按钮_确定保存", "确定保存", {75, 28, 64, 24})),
      cancelButton_(
          ui::PlaceNew<QPushButton>(this, "按钮_取消保存", "取消保存", {171, 28, 64, 24})) {
    ui::PlaceNew<QLabel>(this, "标签_名称", "名称:", {4, 5, 50, 20});
    nameBox_->setAccessibleName("名称");
    connect(defaultNameButton_, &QPushButton::clicked, this, [this] {
        // Restoring the name only makes sense when renaming: in new mode there is no current name
        // to restore, so the button does nothing.
        if (state_.CategoryEditorMode == EditorMode::Modify)
            showPendingName();
    });
    connect(saveButton_, &QPushButton::clicked, this, &CategoryEditorWindow::save);
    SetDefaultButton(saveButton_);
    connect(cancelButton_, &QPushButton::clicked, this, &CategoryEditorWindow::End);
    if (state_.CategoryEditorMode == EditorMode::Modify)
        showPendingName();
}

CategoryEditorWindow* CategoryEditorWindow::Open(QWidget* owner, AppState& state, EditorMode mode,
                                                 std::string pendingCategoryName, Save save) {
    // This must come before construction, because the constructor and the default-name button both
    // read this mode.
    state.CategoryEditorMode = mode;
    auto* window =
        new CategoryEditorWindow(owner, state, std::move(pendingCategoryName), std::move(save));
    window->OpenAbove(owner, window->nameBox_);
    return window;
}

CategoryEditorWindow::~CategoryEditorWindow() {
    // The QPointer is null if the main window was destroyed first, so nothing is enabled in that
    // case.
    if (mainWindow_)
        mainWindow_->setEnabled(true);
    state_.CategoryEditorMode = EditorMode::Closed;
}

void CategoryEditorWindow::showPendingName() {
    editorCategoryName_ = pendingCategoryName_;
    nameBox_->setText(QString::fromStdString(editorCategoryName_));
}

void CategoryEditorWindow::save() {
    // The text is kept as typed, and only an empty string is rejected, so a name made only of
    // spaces passes.
    editorCategoryName_ = nameBox_->text().toStdString();
    if (editorCategoryName_.empty()) {
        ui::MessageBox("设定错误:\r\n名称不能为空.\r\n", platform::kMbOk, "提示:");
        return;
    }
    // If the mode was closed in the meantime, the name is dropped, but the window still ends.
    if (state_.CategoryEditorMode != EditorMode::Closed)
        save_(editorCategoryName_);
    End();
}
