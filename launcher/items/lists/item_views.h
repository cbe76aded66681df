#pragma once
// The item views of the main window: one per category slot, a copy of the item-list
// template, of which only the open category's is shown (open_category.h), and the rows
// they show.

#include <cstdint>
#include <functional>
#include <vector>

class QColor;
class QFont;
class QSize;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
struct ItemTable;
struct LaunchItem;
struct Store;

// The item view of each category slot: the view lookup of the lists.
class ItemViews {
public:
    // A new view is a copy of listTemplate placed over area (the info box, whose place and
    // size the window's size sets); connectEvents connects its events.
    ItemViews(const QTreeWidget* listTemplate, const QWidget* area,
              std::function<void(QTreeWidget*)> connectEvents);

    // The item view of a category slot, or null when the slot has none.
    QTreeWidget* Of(std::int32_t slot) const;

    // Makes the hidden item view of a category slot in the area's place and size, with an
    // empty image list and its events connected.
    QTreeWidget* Create(std::int32_t slot);

    // Forgets every view, with room for the slots 1 to count: a load starts anew.
    void Reset(std::int32_t count);

    // Gives the item views of these category slots the size.
    void Resize(const std::vector<std::int32_t>& categorySlots, const QSize& size) const;

    // Gives every category slot's item view, in slot order, the font and the text colour.
    void SetFont(const QFont& font, const QColor& textColour) const;

private:
    const QTreeWidget* template_;
    const QWidget* area_;
    std::function<void(QTreeWidget*)> connectEvents_;
    std::vector<QTreeWidget*> views_;  // index = slot
};

// Appends a row to an item view for the item of an item slot of a category slot: its name
// and icon. An icon that comes late shows on the row that shows that item when it comes,
// and not at all once the item has another icon. Nothing without a view.
void AppendItemRow(QTreeWidget* view, const Store& store, std::int32_t categorySlot,
                   std::int32_t itemSlot);
// The row that AppendItemRow appends, made but not yet added to the view (a load adds the rows
// of a category at once). Its late icon finds it only once it is in the view. Null without a
// view.
QTreeWidgetItem* MakeItemRow(QTreeWidget* view, const Store& store, std::int32_t categorySlot,
                             std::int32_t itemSlot);
// AppendItemRow, with the row put at row (left at the end when row lies past it).
void InsertItemRow(QTreeWidget* view, std::int32_t row, const Store& store,
                   std::int32_t categorySlot, std::int32_t itemSlot);

// Selects a row of an item view and scrolls it into sight, so that an item just added or
// brought back is seen at once, also below the rows a full list shows. Nothing without a
// view or such a row.
void SelectItemRow(QTreeWidget* view, std::int32_t row);

// Shows the item of a row of an item view anew: name and icon. Nothing without a
// view or such a row.
void UpdateItemRow(QTreeWidget* view, std::int32_t row, const LaunchItem& item);
