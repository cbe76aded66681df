#include "launcher/ui/editor_window.h"

#include "launcher/ui/services.h"

#include <QKeyEvent>
#include <QPushButton>

namespace ui {

EditorWindow::EditorWindow(const char* objectName, const char* caption, QSize size) {
    setObjectName(objectName);
    setWindowTitle(QString::fromUtf8(caption));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(size);
    // Qt draws every control with the desktop's style: there is no separate switch.
    MakeTranslucent(this);
}

void EditorWindow::OpenAbove(QWidget* owner, QWidget* focus) {
    OpenWindowCentred(this, owner);
    activateWindow();
    focus->setFocus();
}

void EditorWindow::End() {
    setEnabled(false);
    deleteLater();
}

void EditorWindow::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_Escape) {
        End();
    } else if (enter && event->modifiers() == Qt::NoModifier) {
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()))
            focused->click();
        else if (defaultButton_ != nullptr)
            defaultButton_->click();
    } else {
        QWidget::keyPressEvent(event);
    }
}

}  // namespace ui
