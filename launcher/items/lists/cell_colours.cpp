/*
 * Keeps cell colours in a flat vector searched linearly. Through Set, a cell has at most one
 * entry, and none while it would show the list's own colours.
 */
#include "launcher/items/lists/cell_colours.h"

#include <algorithm>

std::ptrdiff_t CellColourTable::indexOf(int row, int column) const {
    const auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const CellColour& e) {
        return e.Row == row && e.Column == column;
    });
    return entry == entries_.end() ? -1 : entry - entries_.begin();
}

void CellColourTable::Set(int row, int column, std::int32_t text, std::int32_t back,
                          std::int32_t ownText, std::int32_t ownBack) {
    // A cell is at its own colours only when both text and back match; a changed text over the
    // list's own back still keeps an entry.
    const bool ownColours = text == ownText && back == ownBack;
    const std::ptrdiff_t index = indexOf(row, column);
    if (index < 0) {
        if (!ownColours)
            entries_.push_back({row, column, text, back});
    } else if (ownColours) {
        entries_.erase(entries_.begin() + index);
    } else {
        entries_[static_cast<std::size_t>(index)] = {row, column, text, back};
    }
}

const CellColour* CellColourTable::Find(int row, int column) const {
    const std::ptrdiff_t index = indexOf(row, column);
    return index < 0 ? nullptr : &entries_[static_cast<std::size_t>(index)];
}
