/*
 * Runs the category editor window. The free functions behind the popup entries disable the main
 * window, set AppState's CategoryEditorMode and open the editor. Its save button then creates or
 * renames the category through the store and the category list. The mode is read from the shared
 * state on each press, and the destructor sets it back to 0 and enables the main window again.
 * Deleting needs no editor: it hides the open category and removes the category's store row and
 * list row.
 */
#include "launcher/items/category_editor.h"

#include "launcher/core/app_state.h"
#include "launcher/core/store.h"
#include "launcher/items/category_panel.h"
#include "launcher/items/item_icons.h"
#include "launcher/items/item_views.h"
#include "launcher/items/list_rows.h"
#include "launcher/ui/services.h"
#include "platform/message_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The values kept in AppState::CategoryEditorMode; the destructor puts back 0, meaning no editor
// is open.
constexpr int kNewMode = 1;
constexpr int kModifyMode = 2;

QPushButton* makeButton(QWidget* parent, const char* name, const char* text, QRect place) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(name);
    button->setGeometry(place);
    return button;
}

// The selected row of the category list, 1-based; shows "未选择分类!" and gives 0 when
// none is selected.
std::int32_t selectedCategoryRow(CategoryPanel& panel) {
    // SelectedRow counts from 0; adding 1 makes the result 1-based, so no selection comes out at 0
    // or less.
    const std::int32_t row = SelectedRow(panel.categoryList()) + 1;
    if (row <= 0)
        ui::MessageBox("未选择分类!", platform::kMbOk, "提示:");
    return row;
}

void openEditor(CategoryPanel& panel, int mode, std::string pendingName = {},
                std::int32_t row = 0) {
    // The mode must be set before Open, because the constructor reads it to decide whether to show
    // the pending name.
    panel.mainWindow()->setEnabled(false);
    panel.state().CategoryEditorMode = mode;
    CategoryEditorWindow::Open(panel, std::move(pendingName), row);
}

// Makes the category in the store, reusing a freed slot with its item view, and appends its
// row; the new category is not opened.
void createCategory(CategoryPanel& panel, const std::string& name) {
    // AddCategory may hand back a freed slot whose item view still exists; that view gets a fresh
    // image list instead of a second view being made.
    const std::int32_t slot = panel.store().AddCategory(name);
    if (QTreeWidget* view = ItemViewOf(panel, slot))
        SetFreshImageList(view);
    else
        CreateItemView(panel, slot);
    // The open category is hidden before the row is appended; the new one stays closed until it is
    // clicked.
    HideOpenCategory(panel);
    AppendCategoryRow(panel, slot);
    FitCategoryColumn(panel);
}

void renameCategory(CategoryPanel& panel, std::int32_t row, const std::string& name) {
    const std::int32_t slot = CategorySlotOfRow(panel, row);
    // A slot of 0 means the row leads to no category, and nothing is renamed.
    if (slot == 0)
        return;
    panel.store().RenameCategory(slot, name);
    // topLevelItem takes a 0-based index, hence row - 1.
    if (QTreeWidgetItem* shown = panel.categoryList()->topLevelItem(row - 1))
        shown->setText(0, QString::fromStdString(name));
    FitCategoryColumn(panel);
}

}  // namespace

CategoryEditorWindow::CategoryEditorWindow(CategoryPanel& panel, std::string pendingCategoryName,
                                           std::int32_t editedRow)
    : ui::EditorWindow("CategoryEditorWindow", kCategoryEditorCaption, {322, 57}),
      panel_(panel),
      state_(panel.state()),
      mainWindow_(panel.mainWindow()),
      pendingCategoryName_(std::move(pendingCategoryName)),
      editedRow_(editedRow),
      nameBox_(new QLineEdit(this)),
      defaultNameButton_(makeButton(this, "按钮_默认名称", "默认名称", {252, 5, 60, 20})),
      saveButton_(makeButton(this, "按钮_确定保存", "确定保存", {75, 28, 64, 24})),
      cancelButton_(makeButton(this, "按钮_取消保存", "取消保存", {171, 28, 64, 24})) {
    auto* label = new QLabel(QStringLiteral("名称:"), this);
    label->setObjectName("标签_名称");
    label->setGeometry(4, 5, 50, 20);
    nameBox_->setObjectName("编辑框_名称");
    nameBox_->setGeometry(56, 5, 190, 20);
    // Only in modify mode does this button do anything: it puts back the name the category had
    // when the editor opened.
    connect(defaultNameButton_, &QPushButton::clicked, this, [this] {
        if (state_.CategoryEditorMode == kModifyMode)
            showPendingName();
    });
    connect(saveButton_, &QPushButton::clicked, this, &CategoryEditorWindow::save);
    SetDefaultButton(saveButton_);
    connect(cancelButton_, &QPushButton::clicked, this, &CategoryEditorWindow::End);
    if (state_.CategoryEditorMode == kModifyMode)
        showPendingName();
}

CategoryEditorWindow* CategoryEditorWindow::Open(CategoryPanel& panel,
                                                 std::string pendingCategoryName,
                                                 std::int32_t editedRow) {
    auto* window = new CategoryEditorWindow(panel, std::move(pendingCategoryName), editedRow);
    window->OpenAbove(panel.mainWindow(), window->nameBox_);
    return window;
}

// mainWindow_ is a QPointer, so a main window already destroyed is skipped.
CategoryEditorWindow::~CategoryEditorWindow() {
    if (mainWindow_)
        mainWindow_->setEnabled(true);
    state_.CategoryEditorMode = 0;
}

void CategoryEditorWindow::showPendingName() {
    editorCategoryName_ = pendingCategoryName_;
    nameBox_->setText(QString::fromStdString(editorCategoryName_));
}

void CategoryEditorWindow::save() {
    // The name box's text is taken as UTF-8; an empty name keeps the editor open.
    editorCategoryName_ = nameBox_->text().toStdString();
    if (editorCategoryName_.empty()) {
        ui::MessageBox("设定错误:\r\n名称不能为空.\r\n", platform::kMbOk, "提示:");
        return;
    }
    // A mode other than new or modify saves nothing but still ends the editor.
    if (state_.CategoryEditorMode == kNewMode)
        createCategory(panel_, editorCategoryName_);
    else if (state_.CategoryEditorMode == kModifyMode)
        renameCategory(panel_, editedRow_, editorCategoryName_);
    End();
}

void NewCategory(CategoryPanel& panel) {
    openEditor(panel, kNewMode);
}

void ModifyCategory(CategoryPanel& panel) {
    const std::int32_t row = selectedCategoryRow(panel);
    // The name shown is the category's current one, found through the slot of the selected row;
    // Names is indexed by slot - 1.
    if (row > 0)
        openEditor(
            panel, kModifyMode,
            panel.store()
                .Categories.Names[static_cast<std::size_t>(CategorySlotOfRow(panel, row) - 1)],
            row);
}

void DeleteCategory(CategoryPanel& panel) {
    const std::int32_t row = selectedCategoryRow(panel);
    if (row <= 0)
        return;
    HideOpenCategory(panel);
    const std::int32_t slot = CategorySlotOfRow(panel, row);
    // The view is looked up before DeleteCategoryRow, while the row still leads to its slot. It is
    // hidden and cleared, not destroyed, so that createCategory can find it again through
    // ItemViewOf when AddCategory reuses the slot.
    QTreeWidget* view = ItemViewOf(panel, slot);
    if (view)
        view->hide();
    panel.store().DeleteCategoryRow(row - 1);
    DeleteListRow(panel.categoryList(), row - 1);
    if (view)
        view->clear();
    FitCategoryColumn(panel);
}
