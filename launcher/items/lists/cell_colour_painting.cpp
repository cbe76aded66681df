#include "launcher/items/lists/cell_colour_painting.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

// Paints the cells that have an entry in its table with their colours; the delegate that
// the list had before paints again once the colours are cleared. A marked cell does not
// show the selection, so that the mark stays visible while its row is selected.
class CellColourDelegate : public QStyledItemDelegate {
public:
    explicit CellColourDelegate(QTreeWidget* list)
        : QStyledItemDelegate(list), previous_(list->itemDelegate()) {}

    CellColourTable& table() { return table_; }
    QAbstractItemDelegate* previous() const { return previous_; }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    CellColourTable table_;
    QPointer<QAbstractItemDelegate> previous_;
};

void CellColourDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const CellColour* entry = table_.Find(index.row(), index.column());
    if (!entry)
        return;
    const QColor text = FromColorRef(entry->Text);
    option->palette.setColor(QPalette::Text, text);
    option->palette.setColor(QPalette::HighlightedText, text);
    option->backgroundBrush = FromColorRef(entry->Back);
    option->state &= ~QStyle::State_Selected;
}

CellColourDelegate* delegateOf(const QTreeWidget* list) {
    return dynamic_cast<CellColourDelegate*>(list->itemDelegate());
}

}  // namespace

const CellColourTable* CellColoursOf(const QTreeWidget* list) {
    CellColourDelegate* delegate = delegateOf(list);
    return delegate ? &delegate->table() : nullptr;
}

void SetCellColour(QTreeWidget* list, int row, int column, std::int32_t text, std::int32_t back,
                   bool useBack) {
    CellColourDelegate* delegate = delegateOf(list);
    if (!delegate) {
        delegate = new CellColourDelegate(list);
        list->setItemDelegate(delegate);
    }
    const QPalette& own = list->palette();
    const std::int32_t ownText = ToColorRef(own.color(QPalette::Text));
    const std::int32_t ownBack = ToColorRef(own.color(QPalette::Base));
    delegate->table().Set(row, column, text, useBack ? back : ownBack, ownText, ownBack);
    list->viewport()->update();
}

void ClearCellColours(QTreeWidget* list) {
    CellColourDelegate* delegate = delegateOf(list);
    if (!delegate)
        return;
    list->setItemDelegate(delegate->previous());
    delete delegate;
    list->viewport()->update();
}
