/*
 * Keeps the category list in step with the store's category rows. New, renamed and deleted
 * categories change the store first and then the list row at the same index; an undone deletion is
 * read back from the store. Each slot's item view is reused across the slot's categories: it is
 * emptied and given a fresh image list rather than rebuilt. A viewport event filter gives a
 * tooltip only to names that the column cuts short.
 */
#include "launcher/items/lists/category_list.h"

#include "launcher/core/delete_history.h"
#include "launcher/core/store.h"
#include "launcher/items/icons/item_icons.h"
#include "launcher/items/lists/item_views.h"
#include "launcher/items/lists/list_rows.h"
#include "launcher/items/lists/open_category.h"
#include "launcher/ui/services.h"

#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>
#include <QTreeWidget>

namespace {

void insertCategoryRow(QTreeWidget* list, std::int32_t row, const std::string& name) {
    auto* shown = new QTreeWidgetItem();
    shown->setText(0, QString::fromStdString(name));
    list->insertTopLevelItem(row, shown);
}

// Whether the list shows the text of a cell cut short: the style leaves a margin on either
// side of the text.
bool textIsCut(const QTreeWidget* list, const QModelIndex& index) {
    // The margin is the style's focus-frame margin plus one, taken on each side. With a margin of
    // 3, a 100-pixel cell leaves 94 pixels, and a 95-pixel name counts as cut.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const int room = list->visualRect(index).width() - 2 * margin;
    return list->fontMetrics().horizontalAdvance(index.data().toString()) > room;
}

// The tooltips of the list's viewport: a name cut short shows whole, any other shows none.
class CutNameTips : public QObject {
public:
    explicit CutNameTips(QTreeWidget* list) : QObject(list), list_(list) {
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip)
            return QObject::eventFilter(watched, event);
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = list_->indexAt(help->pos());
        if (index.isValid() && textIsCut(list_, index))
            QToolTip::showText(help->globalPos(), index.data().toString(), list_->viewport(),
                               list_->visualRect(index));
        else
            QToolTip::hideText();
        // Every tooltip event is consumed, so the list's own tooltips never show over the
        // viewport.
        return true;
    }

private:
    QTreeWidget* list_;
};

}  // namespace

void AppendCategoryRow(QTreeWidget* list, const std::string& name) {
    insertCategoryRow(list, list->topLevelItemCount(), name);
}

void FitNamesToList(QTreeWidget* list) {
    ui::FitColumnToList(list);
    new CutNameTips(list);
}

void CreateCategory(const std::string& name, Store& store, ItemViews& views, OpenCategory& open,
                    QTreeWidget* list) {
    const std::int32_t slot = store.AddCategory(name);
    if (QTreeWidget* view = views.Of(slot))
        SetFreshImageList(view);
    else
        views.Create(slot);
    open.Hide();
    AppendCategoryRow(list, name);
    list->scrollToItem(list->topLevelItem(list->topLevelItemCount() - 1));
}

void RenameCategory(std::int32_t row, const std::string& name, Store& store, QTreeWidget* list) {
    const std::int32_t slot = store.Categories.SlotAt(row);
    if (slot == 0)
        return;
    store.RenameCategory(slot, name);
    if (QTreeWidgetItem* shown = list->topLevelItem(row))
        shown->setText(0, QString::fromStdString(name));
}

void RemoveCategory(std::int32_t row, DeleteHistory& history, Store& store, const ItemViews& views,
                    OpenCategory& open, QTreeWidget* list) {
    open.Hide();
    // The slot is looked up before the history deletes the row, since afterwards this row index
    // belongs to the next category.
    QTreeWidget* view = views.Of(store.Categories.SlotAt(row));
    if (view)
        view->hide();
    history.DeleteCategoryRow(store, row);
    DeleteListRow(list, row);
    // The view is emptied only after the store has let the category go; until then its rows read
    // an empty name.
    if (view)
        view->clear();
}

void ShowRestoredCategory(std::int32_t row, const Store& store, ItemViews& views,
                          OpenCategory& open, QTreeWidget* list) {
    open.Hide();
    const std::int32_t slot = store.Categories.SlotAt(row);
    QTreeWidget* view = views.Of(slot);
    if (view) {
        view->clear();
        SetFreshImageList(view);
    } else {
        view = views.Create(slot);
    }
    const ItemTable& items = store.ItemsOf(slot);
    // Rows are appended in the table's row order, so the view matches the store's order.
    for (const std::int32_t itemSlot : items.Rows)
        AppendItemRow(view, store, slot, itemSlot);
    // Slots count from 1, so the name sits at slot - 1. The row is inserted at its own index, and
    // later rows move down.
    insertCategoryRow(list, row, store.Categories.Names[static_cast<std::size_t>(slot - 1)]);
}
