#pragma once
// The category editor, "Olvadi - 分类管理": a name box with the buttons "默认名称",
// "确定保存" and "取消保存", for a new category or a new name of one. The main window is
// disabled while it is open and enabled again however it ends.

#include "launcher/ui/editor_window.h"

#include <QPointer>

#include <cstdint>
#include <string>

class CategoryPanel;
struct AppState;
class QLineEdit;
class QPushButton;

class CategoryEditorWindow : public ui::EditorWindow {
    Q_OBJECT
public:
    // Opens the editor above the panel's window. In modify mode (AppState's
    // CategoryEditorMode 2) it shows pendingCategoryName, the current name of the
    // category of the 1-based row editedRow; in new mode both are unused.
    static CategoryEditorWindow* Open(CategoryPanel& panel, std::string pendingCategoryName = {},
                                      std::int32_t editedRow = 0);
    // The will-be-destroyed step: the main window comes back enabled, the mode closed.
    ~CategoryEditorWindow() override;

    QLineEdit* nameBox() const { return nameBox_; }
    QPushButton* defaultNameButton() const { return defaultNameButton_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

private:
    CategoryEditorWindow(CategoryPanel& panel, std::string pendingCategoryName,
                         std::int32_t editedRow);
    void showPendingName();
    void save();

    CategoryPanel& panel_;
    // What the will-be-destroyed step needs, which may outlive the panel.
    AppState& state_;
    QPointer<QWidget> mainWindow_;
    std::string pendingCategoryName_;
    std::string editorCategoryName_;
    std::int32_t editedRow_;
    QLineEdit* nameBox_;
    QPushButton* defaultNameButton_;
    QPushButton* saveButton_;
    QPushButton* cancelButton_;
};

inline constexpr const char* kCategoryEditorCaption = "Olvadi - 分类管理";

// The entries of the category list's popup menu: "&1.新建分类", "&2.修改分类",
// "&3.删除分类". Deleting needs no editor and asks nothing.
void NewCategory(CategoryPanel& panel);
void ModifyCategory(CategoryPanel& panel);
void DeleteCategory(CategoryPanel& panel);
