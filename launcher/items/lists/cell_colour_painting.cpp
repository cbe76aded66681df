#include "launcher/items/lists/cell_colour_painting.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

// Paints the cells that have an entry in the table with its colours. A marked cell does
// not show the selection, so that the mark stays visible while its row is selected.
class CellColourDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

struct ColouredList {
    CellColourTable table;
    bool installed = false;
    QPointer<QTreeWidget> list;
    QPointer<QAbstractItemDelegate> previousDelegate;
    QPointer<CellColourDelegate> delegate;
};

ColouredList& coloured() {
    static ColouredList state;
    return state;
}

void CellColourDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const CellColour* entry = coloured().table.Find(index.row(), index.column());
    if (!entry)
        return;
    const QColor text = FromColorRef(entry->Text);
    option->palette.setColor(QPalette::Text, text);
    option->palette.setColor(QPalette::HighlightedText, text);
    option->backgroundBrush = FromColorRef(entry->Back);
    option->state &= ~QStyle::State_Selected;
}

void install(QTreeWidget* list) {
    ColouredList& state = coloured();
    if (state.installed && state.list == list)
        return;
    if (state.installed && state.list)
        state.list->setItemDelegate(state.previousDelegate);
    state.list = list;
    state.previousDelegate = list->itemDelegate();
    state.delegate = new CellColourDelegate(list);
    list->setItemDelegate(state.delegate);
    state.installed = true;
}

}  // namespace

const CellColourTable& CellColours() {
    return coloured().table;
}

void SetCellColour(QTreeWidget* list, int row, int column, std::int32_t text, std::int32_t back,
                   bool useBack) {
    install(list);
    const QPalette& own = list->palette();
    const std::int32_t ownText = ToColorRef(own.color(QPalette::Text));
    const std::int32_t ownBack = ToColorRef(own.color(QPalette::Base));
    coloured().table.Set(row, column, text, useBack ? back : ownBack, ownText, ownBack);
    list->viewport()->update();
}

void ClearCellColours() {
    ColouredList& state = coloured();
    if (!state.installed)
        return;
    state.table.Clear();
    state.installed = false;
    if (!state.list)
        return;
    state.list->setItemDelegate(state.previousDelegate);
    delete state.delegate;
    state.list->viewport()->update();
}
