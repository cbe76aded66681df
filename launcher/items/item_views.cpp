#include "launcher/items/item_views.h"

#include "base/text_codec.h"
#include "launcher/core/app_state.h"
#include "launcher/core/main_window.h"
#include "launcher/core/settings.h"
#include "launcher/core/store.h"
#include "launcher/items/cell_colour_painting.h"
#include "launcher/items/item_icons.h"
#include "launcher/items/list_events.h"
#include "launcher/items/list_rows.h"
#include "launcher/ui/services.h"

#include <QHeaderView>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>

namespace {

constexpr int kNarrowNameBytes = 6;
constexpr int kPixelsPerByte = 8;
constexpr int kDefaultColumnWidth = 100;

void showItemRow(QTreeWidgetItem* row, const std::string& name, int image,
                 const ItemImageList& images) {
    row->setText(0, QString::fromStdString(name));
    row->setData(0, kImageRole, image);
    row->setIcon(0, images.Image(image));
}

}  // namespace

QTreeWidget* ItemViewOf(MainWindow& window, std::int32_t slot) {
    const std::vector<QTreeWidget*>& views = window.itemViews();
    if (slot <= 0 || slot >= static_cast<std::int32_t>(views.size()))
        return nullptr;
    return views[static_cast<std::size_t>(slot)];
}

std::int32_t CategorySlotOfRow(MainWindow& window, std::int32_t row) {
    const QTreeWidgetItem* item = window.categoryList()->topLevelItem(row - 1);
    return item ? item->data(0, kSlotRole).toInt() : 0;
}

void CreateItemView(MainWindow& window, std::int32_t slot) {
    QTreeWidget* view = ui::CopyListView(window.itemListTemplate());
    std::vector<QTreeWidget*>& views = window.itemViews();
    if (static_cast<std::int32_t>(views.size()) <= slot)
        views.resize(static_cast<std::size_t>(slot) + 1, nullptr);
    views[static_cast<std::size_t>(slot)] = view;
    view->hide();
    // The captions use the view's whole width rather than the template's column width.
    view->header()->setStretchLastSection(true);
    SetFreshImageList(view);
    ConnectItemViewEvents(window, view);
}

void ShowCategory(MainWindow& window, std::int32_t row) {
    window.infoBox()->hide();
    const std::int32_t slot = CategorySlotOfRow(window, row);
    const Settings& values = settings();
    SetCellColour(window.categoryList(), row - 1, 0, values.ClassFontColor, values.ClassBgColor,
                  true);
    if (QTreeWidget* view = ItemViewOf(window, slot)) {
        view->show();
        view->setFocus();
    }
    appState().OpenCategoryRow = row;
}

void HideOpenCategory(MainWindow& window) {
    const std::int32_t row = appState().OpenCategoryRow;
    if (row <= 0)
        return;
    window.infoBox()->setPlainText(QString());
    window.infoBox()->show();
    SetCellColour(window.categoryList(), row - 1, 0, settings().ClassFontColor, 0, false);
    if (QTreeWidget* view = ItemViewOf(window, CategorySlotOfRow(window, row)))
        view->hide();
    appState().OpenCategoryRow = -1;
}

void AppendCategoryRow(MainWindow& window, std::int32_t slot) {
    auto* row = new QTreeWidgetItem();
    row->setText(
        0, QString::fromStdString(store().Categories.Names[static_cast<std::size_t>(slot - 1)]));
    row->setData(0, kSlotRole, slot);
    window.categoryList()->addTopLevelItem(row);
}

int CategoryColumnWidth(const std::vector<std::string>& names) {
    std::size_t longest = 0;
    for (const std::string& name : names)
        longest = std::max(longest, base::Cp936Length(name));
    if (longest > kNarrowNameBytes)
        return static_cast<int>(longest) * kPixelsPerByte;
    return kDefaultColumnWidth;
}

void FitCategoryColumn(MainWindow& window) {
    const std::vector<std::string>& names = store().Categories.Names;
    if (names.empty())
        return;
    window.categoryList()->setColumnWidth(0, CategoryColumnWidth(names));
}

void AppendItemRow(MainWindow& window, std::int32_t slot, std::int32_t itemSlot) {
    QTreeWidget* view = ItemViewOf(window, slot);
    if (!view)
        return;
    const LaunchItem item = store().ItemsOf(slot).Item(itemSlot);
    const int image = AddItemIcon(view, item, PictureTransparency::White);
    auto* row = new QTreeWidgetItem();
    showItemRow(row, item.Name, image, ImageListOf(view));
    row->setData(0, kSlotRole, itemSlot);
    view->addTopLevelItem(row);
}

void UpdateItemRow(MainWindow& window, std::int32_t slot, std::int32_t row) {
    QTreeWidget* view = ItemViewOf(window, slot);
    QTreeWidgetItem* shown = view ? view->topLevelItem(row - 1) : nullptr;
    if (!shown)
        return;
    const LaunchItem item = store().ItemsOf(slot).Item(shown->data(0, kSlotRole).toInt());
    const int image = AddItemIcon(view, item, PictureTransparency::TopLeftPixel);
    showItemRow(shown, item.Name, image, ImageListOf(view));
}
