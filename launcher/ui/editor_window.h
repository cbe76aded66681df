#pragma once
// The base of the launcher's small editor windows: a fixed size, translucent, deleted once
// it ends; Escape ends it as its cancel button does.

#include <QSize>
#include <QWidget>

namespace ui {

class EditorWindow : public QWidget {
    Q_OBJECT
public:
    EditorWindow(const char* objectName, const char* caption, QSize size);

    // Shows the window above owner, centred on it and active, the keyboard in focus.
    void OpenAbove(QWidget* owner, QWidget* focus);
    // Ends the window with the next pass of the event loop; it takes no input meanwhile.
    void End();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ui
