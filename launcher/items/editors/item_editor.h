#pragma once
// The item editor, "Olvadi - 项目管理": name, path, parameters and script of one launch
// item on the left, its icon picker on the right. It opens for a single dropped file (a new
// item) or for the selected item ("&2.修改项目"). The main window is disabled while it is
// open and enabled again however it ends.

#include "launcher/core/store.h"

#include "launcher/ui/editor_window.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

class IconPicker;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
struct AppState;
enum class EditorMode;

class ItemEditorWindow : public ui::EditorWindow {
    Q_OBJECT
public:
    // What the editor does with the item once it is saved: adds it, or writes it over the
    // edited one.
    using Save = std::function<void(const LaunchItem& item)>;

    // Disables owner and opens the editor for pendingItem above it, in mode (AppState's
    // ItemEditorMode until the editor ends).
    static ItemEditorWindow* Open(QWidget* owner, AppState& state, EditorMode mode,
                                  const LaunchItem& pendingItem, Save save);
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
    ItemEditorWindow(QWidget* owner, AppState& state, const LaunchItem& pendingItem, Save save);
    void createControls();
    void connectButtons();
    void FillEditorBoxes();
    void useDefaultName();
    void chooseFile();
    void useSystemIcons();
    void useOtherFileIcons();
    void save();

    // The state outlives the main window, which may go first.
    AppState& state_;
    QPointer<QWidget> mainWindow_;
    LaunchItem pendingItem_;
    LaunchItem editorItem_;
    Save save_;
    bool activatedOnce_ = false;
    QLineEdit* nameBox_ = nullptr;
    QLineEdit* pathBox_ = nullptr;
    QLineEdit* commandBox_ = nullptr;
    QPlainTextEdit* scriptBox_ = nullptr;
    QTreeWidget* iconList_ = nullptr;
    std::unique_ptr<IconPicker> picker_;
};

inline constexpr const char* kItemEditorCaption = "Olvadi - 项目管理";
