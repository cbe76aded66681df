#pragma once
// The base of the launcher's small editor windows: a fixed size, translucent, deleted once
// it ends; Escape ends it as its cancel button does, and Enter presses the focused button,
// or the default button when no button has the focus.

#include <QSize>
#include <QWidget>

class QPushButton;

namespace ui {

class EditorWindow : public QWidget {
    Q_OBJECT
public:
    EditorWindow(const char* objectName, const char* caption, QSize size);

    // Shows the window above owner, centred on it and active, the keyboard in focus.
    void OpenAbove(QWidget* owner, QWidget* focus);
    // Ends the window with the next pass of the event loop; it takes no input meanwhile.
    void End();
    void SetDefaultButton(QPushButton* button) { defaultButton_ = button; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* defaultButton_ = nullptr;
};

}  // namespace ui
