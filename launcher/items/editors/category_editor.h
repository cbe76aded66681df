#pragma once
// The category editor, "Olvadi - 分类管理": a name box with the buttons "默认名称",
// "确定保存" and "取消保存", for a new category or a new name of one. The main window is
// disabled while it is open and enabled again however it ends.

#include "launcher/ui/editor_window.h"

#include <QPointer>

#include <functional>
#include <string>

struct AppState;
enum class EditorMode;
class QLineEdit;
class QPushButton;

class CategoryEditorWindow : public ui::EditorWindow {
    Q_OBJECT
public:
    // What the editor does with the name once it is saved: makes the category, or renames it.
    using Save = std::function<void(const std::string& name)>;

    // Disables owner and opens the editor above it, in mode (AppState's CategoryEditorMode
    // until the editor ends). In modify mode it shows pendingCategoryName, the category's
    // current name; in new mode that is unused.
    static CategoryEditorWindow* Open(QWidget* owner, AppState& state, EditorMode mode,
                                      std::string pendingCategoryName, Save save);
    // The will-be-destroyed step: the main window comes back enabled, the mode closed.
    ~CategoryEditorWindow() override;

    QLineEdit* nameBox() const { return nameBox_; }
    QPushButton* defaultNameButton() const { return defaultNameButton_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

private:
    CategoryEditorWindow(QWidget* owner, AppState& state, std::string pendingCategoryName,
                         Save save);
    void showPendingName();
    void save();

    // The state outlives the main window, which may go first.
    AppState& state_;
    QPointer<QWidget> mainWindow_;
    std::string pendingCategoryName_;
    std::string editorCategoryName_;
    Save save_;
    QLineEdit* nameBox_;
    QPushButton* defaultNameButton_;
    QPushButton* saveButton_;
    QPushButton* cancelButton_;
};

inline constexpr const char* kCategoryEditorCaption = "Olvadi - 分类管理";
