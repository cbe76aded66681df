#pragma once
// The base of the launcher's small editor windows: a fixed size, translucent, deleted once
// it ends; Escape ends it as its cancel button does, and Enter presses the focused button,
// or the default button when no button has the focus. Its owner is disabled while it is
// open; once it ends, the keyboard focus goes back where it was in the owner.

#include <QPointer>
#include <QSize>
#include <QWidget>

class QPushButton;

namespace ui {

class EditorWindow : public QWidget {
    Q_OBJECT
public:
    EditorWindow(const char* objectName, const char* caption, QSize size);
    // Gives the focus back to where it was in the owner (when that control can still take
    // it), once the owner is enabled again.
    ~EditorWindow() override;

    // Disables owner and shows the window above it, centred on it and active, the keyboard in
    // focus.
    void OpenAbove(QWidget* owner, QWidget* focus);
    // Ends the window with the next pass of the event loop; it takes no input meanwhile.
    void End();
    void SetDefaultButton(QPushButton* button) { defaultButton_ = button; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* defaultButton_ = nullptr;
    QPointer<QWidget> ownerFocus_;
};

}  // namespace ui
