/*
 * Adapts a QTreeWidget to the SwapList that a RowSwapper drives, and watches the list's viewport
 * for mouse events. Moves and left releases go to the swapper. A left press and release closer
 * together than the platform's drag distance is emitted as clicked. Free helpers read the selected
 * row and delete a row without leaving a selection.
 */
#include "launcher/items/lists/list_rows.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTreeWidget>

namespace {

void exchangeData(QTreeWidgetItem* first, QTreeWidgetItem* second, int column, int role) {
    const QVariant value = first->data(column, role);
    first->setData(column, role, second->data(column, role));
    second->setData(column, role, value);
}

}  // namespace

RowHit TreeSwapList::HitTest(int x, int y) const {
    const QModelIndex index = list_->indexAt(QPoint(x, y));
    if (!index.isValid())
        return {};
    return {index.row(), index.column()};
}

void TreeSwapList::ShowHoldPointer(bool holding) {
    list_->viewport()->setCursor(holding ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void TreeSwapList::ExchangeRows(int rowA, int rowB) {
    QTreeWidgetItem* first = list_->topLevelItem(rowA);
    QTreeWidgetItem* second = list_->topLevelItem(rowB);
    // A row index past the list gives null, so a stale row exchanges nothing.
    if (!first || !second)
        return;
    if (exchange_ == RowExchange::CaptionsAndImages) {
        exchangeData(first, second, 0, kItemSlotRole);
        exchangeData(first, second, 0, kImageRole);
        return;
    }
    for (int column = 0; column < list_->columnCount(); ++column)
        exchangeData(first, second, column, Qt::DisplayRole);
}

ListMouse::ListMouse(QTreeWidget* list, RowExchange exchange)
    : QObject(list), list_(list), rows_(list, exchange) {
    list->viewport()->installEventFilter(this);
}

ListMouse* ListMouse::Attach(QTreeWidget* list, RowExchange exchange) {
    return new ListMouse(list, exchange);
}

ListMouse* ListMouse::Of(const QTreeWidget* list) {
    return list->findChild<ListMouse*>(QString(), Qt::FindDirectChildrenOnly);
}

bool ListMouse::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove: {
            const auto* move = static_cast<QMouseEvent*>(event);
            const QPoint at = move->position().toPoint();
            // Every move is passed on with the left button's state; the swapper takes the press at
            // the first move with the button down.
            swapper_.TrackMouse(at.x(), at.y(), move->buttons() & Qt::LeftButton);
            break;
        }
        case QEvent::MouseButtonPress: {
            const auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() == Qt::LeftButton) {
                leftPressed_ = true;
                pressPosition_ = press->position().toPoint();
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            const auto* release = static_cast<QMouseEvent*>(event);
            if (release->button() == Qt::LeftButton)
                onLeftRelease(release->position().toPoint());
            break;
        }
        default:
            break;
    }
    // Events are only observed and never consumed, so the list still selects and scrolls as usual.
    return QObject::eventFilter(watched, event);
}

void ListMouse::onLeftRelease(QPoint position) {
    // The swapper hears of the release first, so a drag ends whether or not the release also
    // counts as a click.
    swapper_.LeftButtonUp(position.x(), position.y());
    // leftPressed_ ignores a release whose press went elsewhere; with a drag distance of 10, a
    // press at (5,5) and release at (9,8) moves 4+3=7 and counts as a click.
    const bool click = leftPressed_ && (position - pressPosition_).manhattanLength() <
                                           QApplication::startDragDistance();
    leftPressed_ = false;
    if (!click)
        return;
    // After this SelectedRow gives -1 to clicked's receivers, which OnCategoryListClicked takes as
    // closing the open category.
    if (!list_->indexAt(position).isValid())
        list_->clearSelection();
    emit clicked();
}

int SelectedRow(const QTreeWidget* list) {
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    // Only the first selected item counts.
    return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.first());
}

void DeleteListRow(QTreeWidget* list, int row) {
    // takeTopLevelItem gives null for a row out of range, and deleting null does nothing.
    delete list->takeTopLevelItem(row);
    list->clearSelection();
    list->setCurrentItem(nullptr);
}
