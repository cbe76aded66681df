#include "launcher/ui/services.h"

#include "platform/clock.h"
#include "platform/message_box.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>

namespace ui {

int MessageBox(const std::string& text, int flags, const std::string& title) {
    return platform::ShowMessageBox(text, flags, title);
}

void PopupMenu(QMenu* menu) {
    menu->exec(QCursor::pos() + QPoint(3, 3));
}

void OpenWindow(QWidget* window, QWidget* owner) {
    // Qt disables a child window together with its parent, and the main window is disabled
    // while the launcher's other windows are open: so the window gets no Qt parent. The
    // window system keeps it above its owner instead, and it goes when its owner goes.
    window->setParent(nullptr, window->windowFlags() | Qt::Window);
    window->setWindowModality(Qt::NonModal);
    QObject::connect(owner, &QObject::destroyed, window, [window] { delete window; });
    window->winId();  // makes the window's handle, which takes the transient parent
    if (QWindow* handle = window->windowHandle())
        handle->setTransientParent(owner->window()->windowHandle());
    window->show();
}

void OpenWindowCentred(QWidget* window, QWidget* owner) {
    OpenWindow(window, owner);
    QRect frame(QPoint(), window->size());
    frame.moveCenter(owner->geometry().center());
    window->move(frame.topLeft());
}

void ProcessEvents(int milliseconds) {
    if (milliseconds > 0)
        platform::WaitProcessingEvents(milliseconds);
    else
        platform::ProcessPendingEvents();
}

void SetOpacity(QWidget* window, int level) {
    window->setWindowOpacity(std::clamp(level, 0, 255) / 255.0);
}

void MakeTranslucent(QWidget* window) {
    // The original colour key (red 1, green 0, blue 0) has no counterpart in Qt's
    // window opacity; the alpha of 200 is what the user sees.
    SetOpacity(window, 200);
}

QFont ListFont(const std::string& name, bool bold) {
    QFont font(QString::fromStdString(name), 9);
    font.setBold(bold);
    return font;
}

void SetListFont(QWidget* list, const QFont& font, const QColor& textColour) {
    list->setFont(font);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Text, textColour);
    list->setPalette(palette);
}

void SetTimerPeriod(QTimer* timer, int milliseconds) {
    if (milliseconds <= 0) {
        timer->stop();
        return;
    }
    timer->start(milliseconds);
}

void ConfigureListView(QTreeWidget* list) {
    list->setColumnCount(1);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setIconSize(QSize(32, 32));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setStretchLastSection(false);
}

QTreeWidget* CopyListView(const QTreeWidget* listTemplate) {
    auto* copy = new QTreeWidget(listTemplate->parentWidget());
    ConfigureListView(copy);
    copy->setColumnCount(listTemplate->columnCount());
    for (int column = 0; column < listTemplate->columnCount(); ++column)
        copy->setColumnWidth(column, listTemplate->columnWidth(column));
    copy->setFont(listTemplate->font());
    copy->setPalette(listTemplate->palette());
    copy->setGeometry(listTemplate->geometry());
    copy->setObjectName(listTemplate->objectName());
    copy->setVisible(false);
    return copy;
}

void DropTarget::Register(QWidget* window) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

namespace {

// The local paths among the dropped addresses: a single path, or every path followed by
// CR LF; empty when the drop holds no local file (a browser link, plain text).
QString droppedPathsText(const QMimeData* data) {
    QStringList paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    if (paths.size() == 1)
        return paths.front();
    QString text;
    for (const QString& path : paths)
        text += path + QStringLiteral("\r\n");
    return text;
}

}  // namespace

bool DropTarget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto* drag = static_cast<QDropEvent*>(event);
        if (!droppedPathsText(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString text = droppedPathsText(drop->mimeData());
        if (text.isEmpty())
            return QObject::eventFilter(watched, event);
        drop->acceptProposedAction();
        emit filesDropped(text);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
