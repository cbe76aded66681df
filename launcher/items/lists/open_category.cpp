/*
 * Opening and closing a category switches what fills the item area: the info box or the category's
 * item view. The open row lives in AppState, so Row, Slot and View read the current state at each
 * call, and Slot is looked up in the store each time.
 */
#include "launcher/items/lists/open_category.h"

#include "launcher/core/app_state.h"
#include "launcher/core/settings.h"
#include "launcher/core/store.h"
#include "launcher/items/lists/cell_colour_painting.h"
#include "launcher/items/lists/item_views.h"

#include <QTextEdit>
#include <QTreeWidget>

OpenCategory::OpenCategory(QTreeWidget* categoryList, QTextEdit* infoBox, const ItemViews& views,
                           const Store& store, const Settings& colours, AppState& state)
    : categoryList_(categoryList),
      infoBox_(infoBox),
      views_(views),
      store_(store),
      colours_(colours),
      state_(state) {}

std::int32_t OpenCategory::Row() const {
    return state_.OpenCategoryRow;
}

std::int32_t OpenCategory::Slot() const {
    return Row() >= 0 ? store_.Categories.SlotAt(Row()) : 0;
}

QTreeWidget* OpenCategory::View() const {
    return views_.Of(Slot());
}

void OpenCategory::Show(std::int32_t row) {
    infoBox_->hide();
    SetCellColour(categoryList_, row, 0, colours_.ClassFontColor, colours_.ClassBgColor, true);
    if (QTreeWidget* view = views_.Of(store_.Categories.SlotAt(row))) {
        // A slot's view kept its size while the slot was free; the item area may have changed.
        view->setGeometry(infoBox_->geometry());
        view->show();
        view->raise();  // above the web panel and the help: a page never hides the items
        view->setFocus();
    }
    // Row is recorded even when the slot has no view, so Hide still removes the row's mark.
    state_.OpenCategoryRow = row;
}

void OpenCategory::Hide() {
    // The row and view are read before the state is cleared, since View depends on Row.
    const std::int32_t row = Row();
    if (row >= 0) {
        infoBox_->setPlainText(QString());
        infoBox_->show();
        SetCellColour(categoryList_, row, 0, colours_.ClassFontColor, 0, false);
        if (QTreeWidget* view = View())
            view->hide();
    }
    // Cleared even when nothing was open, so Hide can be called at any time, as the handlers do
    // before Show.
    state_.OpenCategoryRow = -1;
}
