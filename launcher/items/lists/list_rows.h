#pragma once
// The rows of the launcher's list widgets (the category list and the item views): what a
// row carries, how two rows change places, and the mouse handling that drives the list's
// RowSwapper and reports clicks.

#include "launcher/items/lists/row_swapper.h"

#include <QObject>
#include <QPoint>

class QTreeWidget;

// Column 0 of an item view's row carries the index of its image in the view's image list
// (-1 = none) and the item slot whose name it shows.
inline constexpr int kImageRole = Qt::UserRole;
inline constexpr int kItemSlotRole = Qt::UserRole + 1;

// How a list's rows change places. A list that reports columns (the category list)
// exchanges the texts of every column, and its images stay where they are; one that
// reports none (the item views, which show captions with icons) exchanges item slot and
// image together, and with them the caption that the slot's name gives.
enum class RowExchange { Texts, CaptionsAndImages };

// A list widget as a RowSwapper sees it.
class TreeSwapList : public SwapList {
public:
    TreeSwapList(QTreeWidget* list, RowExchange exchange) : list_(list), exchange_(exchange) {}
    RowHit HitTest(int x, int y) const override;
    void ShowHoldPointer(bool holding) override;
    void ExchangeRows(int rowA, int rowB) override;

private:
    QTreeWidget* list_;
    RowExchange exchange_;
};

// The mouse of one list: moves and left-button releases in the list drive its RowSwapper,
// and a left click (press and release without dragging, on a row or on empty space) is
// reported through clicked. A click on empty space clears the selection first, so that the
// selected row then tells where the click went. Lives as long as its list.
class ListMouse : public QObject {
    Q_OBJECT
public:
    static ListMouse* Attach(QTreeWidget* list, RowExchange exchange);
    // The list's ListMouse, or null when none is attached.
    static ListMouse* Of(const QTreeWidget* list);

    RowSwapper& Swapper() { return swapper_; }
    SwapList& Rows() { return rows_; }

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ListMouse(QTreeWidget* list, RowExchange exchange);
    void onLeftRelease(QPoint position);

    QTreeWidget* list_;
    TreeSwapList rows_;
    RowSwapper swapper_;
    QPoint pressPosition_;
    bool leftPressed_ = false;
};

// The 0-based row of the list's selected row, -1 when none is selected.
int SelectedRow(const QTreeWidget* list);

// Deletes a row of the list. No other row becomes selected in its place, so that the next
// command on the selection never meets a row the user did not choose.
void DeleteListRow(QTreeWidget* list, int row);
