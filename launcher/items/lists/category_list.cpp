#include "launcher/items/lists/category_list.h"

#include "base/text_codec.h"
#include "launcher/core/store.h"
#include "launcher/items/icons/item_icons.h"
#include "launcher/items/lists/item_views.h"
#include "launcher/items/lists/list_rows.h"
#include "launcher/items/lists/open_category.h"

#include <QTreeWidget>

#include <algorithm>

namespace {

constexpr int kNarrowNameBytes = 6;
constexpr int kPixelsPerByte = 8;
constexpr int kDefaultColumnWidth = 100;

}  // namespace

void AppendCategoryRow(QTreeWidget* list, const std::string& name) {
    auto* row = new QTreeWidgetItem();
    row->setText(0, QString::fromStdString(name));
    list->addTopLevelItem(row);
}

int CategoryColumnWidth(const std::vector<std::string>& names) {
    std::size_t longest = 0;
    for (const std::string& name : names)
        longest = std::max(longest, base::Cp936Length(name));
    if (longest > kNarrowNameBytes)
        return static_cast<int>(longest) * kPixelsPerByte;
    return kDefaultColumnWidth;
}

void FitCategoryColumn(QTreeWidget* list, const std::vector<std::string>& names) {
    if (names.empty())
        return;
    list->setColumnWidth(0, CategoryColumnWidth(names));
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
    FitCategoryColumn(list, store.Categories.Names);
}

void RenameCategory(std::int32_t row, const std::string& name, Store& store, QTreeWidget* list) {
    const std::int32_t slot = store.Categories.SlotAt(row);
    if (slot == 0)
        return;
    store.RenameCategory(slot, name);
    if (QTreeWidgetItem* shown = list->topLevelItem(row))
        shown->setText(0, QString::fromStdString(name));
    FitCategoryColumn(list, store.Categories.Names);
}

void RemoveCategory(std::int32_t row, Store& store, const ItemViews& views, OpenCategory& open,
                    QTreeWidget* list) {
    open.Hide();
    QTreeWidget* view = views.Of(store.Categories.SlotAt(row));
    if (view)
        view->hide();
    store.DeleteCategoryRow(row);
    DeleteListRow(list, row);
    if (view)
        view->clear();
    FitCategoryColumn(list, store.Categories.Names);
}
