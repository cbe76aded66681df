#pragma once
// The item editor, "Olvadi - 项目管理": name, path, parameters and script of one launch
// item on the left, its icon picker on the right. It opens for a single dropped file (a new
// item) or for the selected item ("&2.修改项目"). The main window is disabled while it is
// open and enabled again however it ends.

#include "launcher/core/store.h"

#include "launcher/ui/editor_window.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class CategoryPanel;
class IconPicker;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
struct AppState;

class ItemEditorWindow : public ui::EditorWindow {
    Q_OBJECT
public:
    // Opens the editor for pendingItem above the panel's window, in the mode that AppState's
    // ItemEditorMode names (1 new item, 2 the item of row EditedItemRow).
    static ItemEditorWindow* Open(CategoryPanel& panel, const LaunchItem& pendingItem);
    // The will-be-destroyed step: the main window comes back enabled, the mode closed.
    ~ItemEditorWindow() override;

    const LaunchItem& editorItem() const { return editorItem_; }
    QLineEdit* nameBox() const { return nameBox_; }
    QLineEdit* pathBox() const { return pathBox_; }
    QLineEdit* commandBox() const { return commandBox_; }
    QPlainTextEdit* scriptBox() const { return scriptBox_; }
    QTreeWidget* iconList() const { return iconList_; }
    QPushButton* button(const char* name) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    ItemEditorWindow(CategoryPanel& panel, const LaunchItem& pendingItem);
    void createControls();
    void connectButtons();
    void FillEditorBoxes();
    void useDefaultName();
    void chooseFile();
    void useSystemIcons();
    void useOtherFileIcons();
    void save();

    CategoryPanel& panel_;
    // What the will-be-destroyed step needs, which may outlive the panel.
    AppState& state_;
    QPointer<QWidget> mainWindow_;
    LaunchItem pendingItem_;
    LaunchItem editorItem_;
    bool activatedOnce_ = false;
    QLineEdit* nameBox_ = nullptr;
    QLineEdit* pathBox_ = nullptr;
    QLineEdit* commandBox_ = nullptr;
    QPlainTextEdit* scriptBox_ = nullptr;
    QTreeWidget* iconList_ = nullptr;
    std::unique_ptr<IconPicker> picker_;
};

inline constexpr const char* kItemEditorCaption = "Olvadi - 项目管理";

// "&2.修改项目": opens the editor for the open category's selected item.
void ModifyItemCommand(CategoryPanel& panel);

// Opens the editor for a new item made from one dropped path.
void EditDroppedItem(CategoryPanel& panel, const LaunchItem& pendingItem);
