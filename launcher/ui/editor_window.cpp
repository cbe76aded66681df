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

EditorWindow::~EditorWindow() {
    QWidget* control = ownerFocus_;
    if (!control || !control->isVisible() || !control->isEnabled())
        return;
    // Without a window manager nothing hands the activation back to the owner.
    control->window()->activateWindow();
    control->setFocus(Qt::OtherFocusReason);
}

// A disabled window forgets its focus: it is taken before.
void EditorWindow::OpenAbove(QWidget* owner, QWidget* focus) {
    ownerFocus_ = owner->window()->focusWidget();
    connect(owner, &QObject::destroyed, this, [this] { ownerFocus_ = nullptr; });
    owner->setEnabled(false);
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
