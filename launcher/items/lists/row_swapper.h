#pragma once
// Swapping two rows of a list by dragging one onto the other.
//
// A RowSwapper serves one list. The press is taken at the first mouse move with the left
// button down (a click without movement starts no drag); while the row is held the list
// shows the four-way arrow; at the release the callback gets the rows and columns under
// the pointer at the press and at the release. What a swap means for the data is the
// callback's business: it calls SwapRows when the rows are to change places.

#include <functional>

// What lies under a point of a list: a row (-1 when none) and a column.
struct RowHit {
    int Row = -1;
    int Column = 0;
};

// The list that a RowSwapper serves.
class SwapList {
public:
    virtual ~SwapList() = default;
    virtual RowHit HitTest(int x, int y) const = 0;
    // The four-way arrow while a row is held, the standard arrow otherwise.
    virtual void ShowHoldPointer(bool holding) = 0;
    // Exchanges what two existing, different rows show and carry.
    virtual void ExchangeRows(int rowA, int rowB) = 0;
};

class RowSwapper {
public:
    using Callback =
        std::function<void(int pressRow, int pressColumn, int releaseRow, int releaseColumn)>;

    // Binds the swapper to a list; false, changing nothing, when it is bound already.
    bool Bind(SwapList& list, Callback callback);

    // A mouse move at (x, y) in the list, with the left button down or up.
    void TrackMouse(int x, int y, bool leftButtonDown);
    // The left button was released at (x, y): finishes a drag that was started.
    void LeftButtonUp(int x, int y);

    // Exchanges two rows of the bound list. False when a row is -1 or both are one row.
    bool SwapRows(int rowA, int rowB);

private:
    SwapList* list_ = nullptr;
    Callback callback_;
    bool bound_ = false;
    RowHit press_;
    RowHit release_;
    bool pressed_ = false;
    bool dragging_ = false;  // set and cleared together with pressed_
};
