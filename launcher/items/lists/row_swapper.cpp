/*
 * Runs a drag as a small state machine. The first move with the left button down records the
 * press; the next move with it up, or the release, records the release and passes both hits to the
 * callback.
 */
#include "launcher/items/lists/row_swapper.h"

#include <utility>

bool RowSwapper::Bind(SwapList& list, Callback callback) {
    if (bound_)
        return false;
    list_ = &list;
    callback_ = std::move(callback);
    bound_ = true;
    return true;
}

void RowSwapper::TrackMouse(int x, int y, bool leftButtonDown) {
    if (!bound_)
        return;
    if (leftButtonDown) {
        // Further moves while held are ignored, so the press stays where the drag began.
        if (dragging_)
            return;
        press_ = list_->HitTest(x, y);
        dragging_ = true;
        pressed_ = true;
        list_->ShowHoldPointer(true);
        return;
    }
    if (!pressed_)
        return;
    pressed_ = false;
    dragging_ = false;
    release_ = list_->HitTest(x, y);
    list_->ShowHoldPointer(false);
    if (callback_)
        callback_(press_.Row, press_.Column, release_.Row, release_.Column);
}

void RowSwapper::LeftButtonUp(int x, int y) {
    if (pressed_)
        TrackMouse(x, y, false);
}

bool RowSwapper::SwapRows(int rowA, int rowB) {
    if (!list_ || rowA == -1 || rowB == -1 || rowA == rowB)
        return false;
    list_->ExchangeRows(rowA, rowB);
    return true;
}
