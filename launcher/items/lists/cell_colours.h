#pragma once
// The colours of single cells of a list, kept by row index and column: the category list
// marks the open category's row with them. A cell without an entry shows the list's own
// colours. Colours are COLORREF values (0x00BBGGRR), as the settings file keeps them.

#include <cstddef>
#include <cstdint>
#include <vector>

struct CellColour {
    int Row = 0;  // from 0
    int Column = 0;
    std::int32_t Text = 0;
    std::int32_t Back = 0;
};

class CellColourTable {
public:
    // Records the colours of a cell. An entry that would show the list's own colours
    // (ownText, ownBack) is removed instead, or not made.
    void Set(int row, int column, std::int32_t text, std::int32_t back, std::int32_t ownText,
             std::int32_t ownBack);
    // The first entry of the cell, or null.
    const CellColour* Find(int row, int column) const;
    const std::vector<CellColour>& Entries() const { return entries_; }
    void Clear() { entries_.clear(); }

private:
    std::ptrdiff_t indexOf(int row, int column) const;  // -1 when the cell has no entry

    std::vector<CellColour> entries_;
};
