#include "launcher/items/lists/item_views.h"

#include "launcher/core/store.h"
#include "launcher/items/icons/item_icon_lookups.h"
#include "launcher/items/icons/item_icons.h"
#include "launcher/items/lists/list_rows.h"
#include "launcher/ui/services.h"

#include <QTreeWidget>

#include <algorithm>
#include <utility>

namespace {

// A row of an item view. It keeps the item slot it shows and the index of its image, and
// answers its caption from the store and its icon from the view's image list, so that a
// hundred thousand rows hold no copy of the names and no icon of their own.
class ItemRow : public QTreeWidgetItem {
public:
    ItemRow(const Store& store, std::int32_t categorySlot, std::int32_t itemSlot, int image)
        : store_(&store), categorySlot_(categorySlot), itemSlot_(itemSlot), image_(image) {}

    QVariant data(int column, int role) const override {
        if (column != 0)
            return QTreeWidgetItem::data(column, role);
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return name();
            case Qt::DecorationRole:
                return treeWidget() ? ImageListOf(treeWidget()).Image(image_) : QIcon();
            case kImageRole:
                return image_;
            case kItemSlotRole:
                return itemSlot_;
            default:
                return QTreeWidgetItem::data(column, role);
        }
    }

    void setData(int column, int role, const QVariant& value) override {
        if (column == 0 && (role == kImageRole || role == kItemSlotRole)) {
            (role == kImageRole ? image_ : itemSlot_) = value.toInt();
            emitDataChanged();
            return;
        }
        QTreeWidgetItem::setData(column, role, value);
    }

private:
    // The name of the item in the row's slot; "" for a slot that the store no longer has,
    // as while its category is deleted and before its view is cleared.
    QString name() const {
        if (categorySlot_ < 1 || categorySlot_ > static_cast<std::int32_t>(store_->Items.size()))
            return {};
        const std::vector<std::string>& names = store_->ItemsOf(categorySlot_).Names;
        if (itemSlot_ < 1 || itemSlot_ > static_cast<std::int32_t>(names.size()))
            return {};
        return QString::fromStdString(names[static_cast<std::size_t>(itemSlot_ - 1)]);
    }

    const Store* store_;
    std::int32_t categorySlot_;
    std::int32_t itemSlot_;
    int image_;
};

// The row of view that shows the item of itemSlot while its icon is still icon number index
// of ico; null once it shows another icon, or the item is gone.
QTreeWidgetItem* rowShowingIcon(QTreeWidget* view, const ItemTable& items, std::int32_t itemSlot,
                                const std::string& ico, std::int32_t index) {
    const auto found = std::find(items.Rows.begin(), items.Rows.end(), itemSlot);
    if (found == items.Rows.end())
        return nullptr;
    const auto at = static_cast<std::size_t>(itemSlot - 1);
    if (items.Icos[at] != ico || items.Indexes[at] != index)
        return nullptr;
    return view->topLevelItem(static_cast<int>(found - items.Rows.begin()));
}

}  // namespace

ItemViews::ItemViews(const QTreeWidget* listTemplate, const QWidget* area,
                     std::function<void(QTreeWidget*)> connectEvents)
    : template_(listTemplate), area_(area), connectEvents_(std::move(connectEvents)) {}

QTreeWidget* ItemViews::Of(std::int32_t slot) const {
    if (slot <= 0 || slot >= static_cast<std::int32_t>(views_.size()))
        return nullptr;
    return views_[static_cast<std::size_t>(slot)];
}

QTreeWidget* ItemViews::Create(std::int32_t slot) {
    QTreeWidget* view = ui::CopyListView(template_);
    if (static_cast<std::int32_t>(views_.size()) <= slot)
        views_.resize(static_cast<std::size_t>(slot) + 1, nullptr);
    views_[static_cast<std::size_t>(slot)] = view;
    view->hide();
    // The view stands in the area's place, which the window's size has set; the template
    // keeps the designed size.
    view->setGeometry(area_->geometry());
    // The captions use the view's whole width rather than the template's column width.
    ui::FitColumnToList(view);
    SetFreshImageList(view);
    connectEvents_(view);
    return view;
}

void ItemViews::Reset(std::int32_t count) {
    views_.assign(static_cast<std::size_t>(count) + 1, nullptr);
}

void ItemViews::Resize(const std::vector<std::int32_t>& categorySlots, const QSize& size) const {
    for (const std::int32_t slot : categorySlots)
        if (QTreeWidget* view = Of(slot))
            view->resize(size);
}

void ItemViews::SetFont(const QFont& font, const QColor& textColour) const {
    for (QTreeWidget* view : views_)
        if (view != nullptr)
            ui::SetListFont(view, font, textColour);
}

QTreeWidgetItem* MakeItemRow(QTreeWidget* view, const Store& store, std::int32_t categorySlot,
                             std::int32_t itemSlot) {
    if (!view)
        return nullptr;
    const ItemTable& items = store.ItemsOf(categorySlot);
    const auto at = static_cast<std::size_t>(itemSlot - 1);
    const std::string& ico = items.Icos[at];
    const std::int32_t index = items.Indexes[at];
    const auto showLate = [view, &store, categorySlot, itemSlot, ico, index](int image) {
        if (QTreeWidgetItem* shown =
                rowShowingIcon(view, store.ItemsOf(categorySlot), itemSlot, ico, index))
            shown->setData(0, kImageRole, image);
    };
    const int image = LookUpItemIcon(view, ico, index, showLate);
    return new ItemRow(store, categorySlot, itemSlot, image);
}

void AppendItemRow(QTreeWidget* view, const Store& store, std::int32_t categorySlot,
                   std::int32_t itemSlot) {
    if (QTreeWidgetItem* row = MakeItemRow(view, store, categorySlot, itemSlot))
        view->addTopLevelItem(row);
}

void InsertItemRow(QTreeWidget* view, std::int32_t row, const Store& store,
                   std::int32_t categorySlot, std::int32_t itemSlot) {
    AppendItemRow(view, store, categorySlot, itemSlot);
    if (!view)
        return;
    const int last = view->topLevelItemCount() - 1;
    if (row >= 0 && row < last)
        view->insertTopLevelItem(row, view->takeTopLevelItem(last));
}

void SelectItemRow(QTreeWidget* view, std::int32_t row) {
    QTreeWidgetItem* shown = view ? view->topLevelItem(row) : nullptr;
    if (!shown)
        return;
    view->setCurrentItem(shown);
    view->scrollToItem(shown);
}

void UpdateItemRow(QTreeWidget* view, std::int32_t row, const LaunchItem& item) {
    QTreeWidgetItem* shown = view ? view->topLevelItem(row) : nullptr;
    if (!shown)
        return;
    // The caption comes from the store; the new image shows it anew along with the icon.
    shown->setData(0, kImageRole, AddItemIcon(view, item, PictureTransparency::TopLeftPixel));
}
