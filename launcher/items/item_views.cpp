/*
 * Manages the category list and one item view per category slot. The views are held in the panel's
 * vector at index slot; slot 0 and unused slots stay null. Each view is copied from a template and
 * shown in place of the info box while its category is open. Category rows are counted from 1 and
 * map to slots through Categories.SlotAt(row - 1). OpenCategoryRow holds the open row, or -1 after
 * HideOpenCategory. Each item row shows its name and an image-list index, and the index is also
 * kept under kImageRole.
 */
#include "launcher/items/item_views.h"

#include "base/text_codec.h"
#include "launcher/core/app_state.h"
#include "launcher/core/settings.h"
#include "launcher/core/store.h"
#include "launcher/items/category_panel.h"
#include "launcher/items/cell_colour_painting.h"
#include "launcher/items/item_icon_lookups.h"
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

void showItemImage(QTreeWidgetItem* row, int image, const ItemImageList& images) {
    // The index is stored as well as the icon so the row's image can be read back. An index of -1
    // gives a null icon.
    row->setData(0, kImageRole, image);
    row->setIcon(0, images.Image(image));
}

void showItemRow(QTreeWidgetItem* row, const std::string& name, int image,
                 const ItemImageList& images) {
    row->setText(0, QString::fromStdString(name));
    showItemImage(row, image, images);
}

}  // namespace

// Gives null for slot 0, for slots past the vector and for slots that have no view.
QTreeWidget* ItemViewOf(CategoryPanel& panel, std::int32_t slot) {
    const std::vector<QTreeWidget*>& views = panel.itemViews();
    if (slot <= 0 || slot >= static_cast<std::int32_t>(views.size()))
        return nullptr;
    return views[static_cast<std::size_t>(slot)];
}

std::int32_t CategorySlotOfRow(CategoryPanel& panel, std::int32_t row) {
    return panel.store().Categories.SlotAt(row - 1);
}

// The vector grows to slot + 1 entries, padding with null.
void CreateItemView(CategoryPanel& panel, std::int32_t slot) {
    QTreeWidget* view = ui::CopyListView(panel.itemListTemplate());
    std::vector<QTreeWidget*>& views = panel.itemViews();
    if (static_cast<std::int32_t>(views.size()) <= slot)
        views.resize(static_cast<std::size_t>(slot) + 1, nullptr);
    views[static_cast<std::size_t>(slot)] = view;
    view->hide();
    // The view stands in the info box's place, which the window's size has set; the
    // template keeps the designed size.
    view->setGeometry(panel.infoBox()->geometry());
    // The captions use the view's whole width rather than the template's column width.
    view->header()->setStretchLastSection(true);
    // Each view starts with its own empty image list, so its rows' indexes begin at 0.
    SetFreshImageList(view);
    ConnectItemViewEvents(panel, view);
}

// The info box is hidden even when the slot has no view. The category row is painted with the
// category colours, and the row is recorded as open.
void ShowCategory(CategoryPanel& panel, std::int32_t row) {
    panel.infoBox()->hide();
    const std::int32_t slot = CategorySlotOfRow(panel, row);
    const Settings& values = panel.settings();
    SetCellColour(panel.categoryList(), row - 1, 0, values.ClassFontColor, values.ClassBgColor,
                  true);
    if (QTreeWidget* view = ItemViewOf(panel, slot)) {
        view->show();
        view->raise();  // above the web panel and the help: a page never hides the items
        view->setFocus();
    }
    panel.state().OpenCategoryRow = row;
}

// Reverses ShowCategory: the info box is emptied and shown again, the cell goes back to the font
// colour with background 0, and no row is open.
void HideOpenCategory(CategoryPanel& panel) {
    const std::int32_t row = panel.state().OpenCategoryRow;
    if (row <= 0)
        return;
    panel.infoBox()->setPlainText(QString());
    panel.infoBox()->show();
    SetCellColour(panel.categoryList(), row - 1, 0, panel.settings().ClassFontColor, 0, false);
    if (QTreeWidget* view = ItemViewOf(panel, CategorySlotOfRow(panel, row)))
        view->hide();
    panel.state().OpenCategoryRow = -1;
}

// Only views of categories that have a row are resized.
void ResizeItemViews(CategoryPanel& panel, const QSize& size) {
    for (const std::int32_t slot : panel.store().Categories.Rows)
        if (QTreeWidget* view = ItemViewOf(panel, slot))
            view->resize(size);
}

// Every created view is changed, whether or not its category has a row; null entries are skipped.
void SetItemViewsFont(CategoryPanel& panel, const QFont& font, const QColor& textColour) {
    for (QTreeWidget* view : panel.itemViews()) {
        if (view == nullptr)
            continue;
        view->setFont(font);
        QPalette palette = view->palette();
        palette.setColor(QPalette::Text, textColour);
        view->setPalette(palette);
    }
}

void AppendCategoryRow(CategoryPanel& panel, std::int32_t slot) {
    auto* row = new QTreeWidgetItem();
    row->setText(0, QString::fromStdString(
                        panel.store().Categories.Names[static_cast<std::size_t>(slot - 1)]));
    panel.categoryList()->addTopLevelItem(row);
}

// Widths are counted in CP936 bytes. Names of up to 6 bytes get 100 px; otherwise the longest name
// sets the width at 8 px per byte, so 20 bytes give 160 px.
int CategoryColumnWidth(const std::vector<std::string>& names) {
    std::size_t longest = 0;
    for (const std::string& name : names)
        longest = std::max(longest, base::Cp936Length(name));
    if (longest > kNarrowNameBytes)
        return static_cast<int>(longest) * kPixelsPerByte;
    return kDefaultColumnWidth;
}

void FitCategoryColumn(CategoryPanel& panel) {
    const std::vector<std::string>& names = panel.store().Categories.Names;
    // With no categories the column keeps its width.
    if (names.empty())
        return;
    panel.categoryList()->setColumnWidth(0, CategoryColumnWidth(names));
}

void AppendItemRow(CategoryPanel& panel, std::int32_t slot, std::int32_t itemSlot) {
    QTreeWidget* view = ItemViewOf(panel, slot);
    if (!view)
        return;
    const LaunchItem item = panel.store().ItemsOf(slot).Item(itemSlot);
    auto* row = new QTreeWidgetItem();
    // The row joins the view before the look-up, so the late callback has a row to show the item's
    // own icon on.
    view->addTopLevelItem(row);
    const int image = LookUpItemIcon(view, row, item, [view](QTreeWidgetItem* late, int image) {
        showItemImage(late, image, ImageListOf(view));
    });
    showItemRow(row, item.Name, image, ImageListOf(view));
}

// The row is counted from 1. The icon file is read on the window thread, and a new image is
// appended to the list rather than reusing the row's old one. Nothing happens when the view, the
// row or the item slot is missing.
void UpdateItemRow(CategoryPanel& panel, std::int32_t slot, std::int32_t row) {
    QTreeWidget* view = ItemViewOf(panel, slot);
    QTreeWidgetItem* shown = view ? view->topLevelItem(row - 1) : nullptr;
    const ItemTable& items = panel.store().ItemsOf(slot);
    const std::int32_t itemSlot = items.SlotAt(row - 1);
    if (!shown || itemSlot == 0)
        return;
    const LaunchItem item = items.Item(itemSlot);
    const int image = AddItemIcon(view, item, PictureTransparency::TopLeftPixel);
    showItemRow(shown, item.Name, image, ImageListOf(view));
}
