#include "launcher/ui/services.h"

#include "platform/clock.h"
#include "platform/message_box.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>

#include <utility>

namespace ui {

int MessageBox(const std::string& text, int flags, const std::string& title) {
    return platform::ShowMessageBox(text, flags, title);
}

void PopupMenu(QMenu* menu) {
    menu->exec(QCursor::pos() + QPoint(3, 3));
}

void PopupMenuAtSelectedRow(QMenu* menu, QAbstractItemView* list) {
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    QPoint at;
    if (!selected.isEmpty()) {
        list->scrollTo(selected.first());
        const QRect row = list->visualRect(selected.first());
        at = QPoint(row.left() + row.height(), row.bottom());  // past the icon, below the name
    }
    menu->exec(list->viewport()->mapToGlobal(at));
}

namespace {

enum class MenuRequest { None, Mouse, Keyboard };

// What an event of a list asks for: Qt turns the menu key into a context-menu request of the
// keyboard; Shift+F10 arrives as a key.
MenuRequest menuRequestOf(const QEvent* event) {
    if (event->type() == QEvent::ContextMenu)
        return static_cast<const QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard
                   ? MenuRequest::Keyboard
                   : MenuRequest::Mouse;
    if (event->type() != QEvent::KeyPress)
        return MenuRequest::None;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier
               ? MenuRequest::Keyboard
               : MenuRequest::None;
}

// The context-menu requests of a list and its viewport: those of the mouse come to the
// viewport, those of the keyboard to the list, which has the focus.
class ContextMenuRequests : public QObject {
public:
    ContextMenuRequests(QAbstractItemView* list, QMenu* menu, std::function<bool()> allowed)
        : QObject(list), list_(list), menu_(menu), allowed_(std::move(allowed)) {
        list->setContextMenuPolicy(Qt::DefaultContextMenu);
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const MenuRequest request = menuRequestOf(event);
        if (request == MenuRequest::None)
            return QObject::eventFilter(watched, event);
        if (allowed_ && !allowed_())
            return true;
        if (request == MenuRequest::Keyboard)
            PopupMenuAtSelectedRow(menu_, list_);
        else
            PopupMenu(menu_);
        return true;
    }

private:
    QAbstractItemView* list_;
    QMenu* menu_;
    std::function<bool()> allowed_;
};

}  // namespace

void ConnectContextMenu(QAbstractItemView* list, QMenu* menu, std::function<bool()> allowed) {
    new ContextMenuRequests(list, menu, std::move(allowed));
}

namespace {

// Gives a list's column the viewport's width whenever the viewport changes size.
class ColumnFit : public QObject {
public:
    explicit ColumnFit(QTreeView* list) : QObject(list), list_(list) {
        list->viewport()->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit() { list_->setColumnWidth(0, list_->viewport()->width()); }

    QTreeView* list_;
};

}  // namespace

void FitColumnToList(QTreeView* list) {
    list->setTextElideMode(Qt::ElideRight);
    new ColumnFit(list);
}

void OpenWindow(QWidget* window, QWidget* owner) {
    // Qt disables a child window together with its parent, and the main window is disabled
    // while the launcher's other windows are open: so the window gets no Qt parent. The
    // window system keeps it above its owner instead, and it goes when its owner goes. Qt
    // names the owner to an X11 window manager only for dialog-type windows: as a plain
    // window a click on the disabled owner would raise the owner over it.
    window->setParent(nullptr, window->windowFlags() | Qt::Dialog | Qt::WindowMinMaxButtonsHint |
                                   Qt::WindowCloseButtonHint);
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
    copy->setAccessibleName(listTemplate->accessibleName());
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
